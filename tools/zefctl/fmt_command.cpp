// "zefctl fmt": rewriting a definition directory in the editor's layout, or checking that it is.
#include "fmt_command.h"

#include "command_registry.h"
#include "console.h"
#include "kept_tree.h"

#include "framework/regular_file.h"
#include "framework/save_file.h"
#include "model/workspace.h"
#include "model/zef_file_node.h"
#include "model/zef_files.h"

#include <QDir>
#include <QFileInfo>

namespace zefctl {

namespace {

enum exit_code { done = 0, would_change = 1, failed = 2 };

QString usage() {
    return tr("Usage: zefctl fmt [--check] DIR\n"
              "  Rewrites every module and chain file of DIR as the editor saves it.\n"
              "  --check  writes nothing, lists the files that would change and exits 1 if any.\n");
}

} // namespace

int run_fmt(const std::vector<std::string> &arguments) {
    bool check_only = false;
    QStringList directories;
    bool unknown_option = false;
    for (const std::string &argument : arguments) {
        if (argument == "--check")
            check_only = true;
        else if (argument.rfind('-', 0) == 0)
            unknown_option = true;
        else
            directories << QString::fromLocal8Bit(argument.c_str());
    }
    if (unknown_option || directories.size() != 1) {
        print_error(tr("expected one directory\n") + usage());
        return failed;
    }
    const QString directory = directories.first();
    if (!QFileInfo(directory).isDir()) {
        print_error(tr("%1: not a directory").arg(directory));
        return failed;
    }

    QList<ReadProblem> problems;
    const auto root = ZefFiles::instance();
    loadWorkspace(root, QDir(directory), &problems);
    keep_until_exit(root);

    bool failure = false;
    for (const ReadProblem &problem : qAsConst(problems)) {
        if (problem.wholeFile) {
            print_error(tr("%1 (the file is left as it is)").arg(problem.toString()));
            failure = true;
        } else {
            print_error(tr("%1 (not kept in the rewritten file)").arg(problem.toString()));
        }
    }

    bool changes = false;
    for (int row = 0; row < root->childCount(); ++row) {
        const auto node = root->child(row).staticCast<ZefFileNode>();
        if (!node->loadProblem().isNull())
            continue;
        const QString path = QDir(directory).filePath(node->name());
        QStringList warnings;
        const QByteArray content = node->fileContent(warnings);
        for (const QString &warning : qAsConst(warnings))
            print_error(QStringLiteral("%1: %2").arg(path, warning));
        QByteArray current;
        QString reason;
        // The file may have changed since the load: what is there now is never replaced unread.
        const velmoric::file_read outcome =
            velmoric::read_regular_file(path, velmoric::read_limit::definition, current, &reason);
        if (outcome == velmoric::file_read::unreadable) {
            print_error(tr("%1 (the file is left as it is)")
                            .arg(ReadProblem{path, 0, 0, reason}.toString()));
            failure = true;
            continue;
        }
        if (outcome == velmoric::file_read::read && content == current)
            continue;
        changes = true;
        QString error;
        if (!check_only && !velmoric::save_file(path, content, &error)) {
            print_error(tr("%1: not written: %2").arg(path, error));
            failure = true;
            continue;
        }
        print_out(path + QLatin1Char('\n'));
    }
    if (failure)
        return failed;
    return check_only && changes ? would_change : done;
}

namespace {

[[maybe_unused]] const bool registered = register_command(
    {"fmt", QT_TRANSLATE_NOOP("zefctl", "rewrite definition files in the editor's layout"),
     &run_fmt});

} // namespace

} // namespace zefctl
