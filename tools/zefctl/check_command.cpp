// "zefctl check": reporting what the editor would not load or save as written in a definition
// directory.
#include "check_command.h"

#include "command_registry.h"
#include "console.h"
#include "kept_tree.h"

#include "model/name_rules.h"
#include "model/workspace.h"
#include "model/zef_chain.h"
#include "model/zef_column.h"
#include "model/zef_files.h"
#include "model/zef_link.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace zefctl {

namespace {

enum exit_code { clean = 0, findings_reported = 1, usage_error = 2 };

QString usage() {
    return tr(
        "Usage: zefctl check DIR\n"
        "  Reports files that do not parse, elements the editor skips, duplicate type names,\n"
        "  names the editor refuses, links to missing types and chain members naming no type.\n");
}

// The checks on names and references that loading itself does not make.
class workspace_check {
public:
    workspace_check(const QDir &directory, QStringList &findings)
        : m_directory(directory), m_findings(findings) {}

    void run(const QSharedPointer<TreeObject> &root) {
        for (int row = 0; row < root->childCount(); ++row) {
            const auto node = root->child(row);
            const QString path = m_directory.filePath(node->name());
            const QString extension = node->kind() == TreeObject::ModuleKind
                                          ? QStringLiteral(".zef")
                                          : QStringLiteral(".zeflcs");
            if (!NameRules::isMakeableFileName(node->name(), extension))
                report(path, tr("the file name contains characters the editor refuses"));
            if (node->kind() == TreeObject::ModuleKind)
                check_module(node, path);
            else if (node->kind() == TreeObject::ChainFileKind)
                check_chain_file(node, path);
        }
    }

private:
    void report(const QString &path, const QString &message) {
        m_findings << QStringLiteral("%1: %2").arg(path, message);
    }

    void check_module(const QSharedPointer<TreeObject> &module, const QString &path) {
        for (int row = 0; row < module->childCount(); ++row) {
            const auto type = module->child(row);
            const QString name = type->name();
            if (name.isEmpty() || !NameRules::isValidTypeName(name))
                report(path,
                       tr("type \"%1\": the name is empty or has characters the editor refuses")
                           .arg(name));
            const auto first = m_typeFiles.constFind(name);
            if (first != m_typeFiles.constEnd())
                report(path, tr("type \"%1\" is already defined in %2").arg(name, *first));
            else
                m_typeFiles.insert(name, path);
            check_fields(type, path, name, QString());
            check_links(type, path);
            m_tableNames.clear();
            for (int t = 0; t < type->childCount(); ++t) {
                const auto table = type->child(t);
                if (!first_time(m_tableNames, table->name()))
                    report(path,
                           tr("type \"%1\": table \"%2\" appears twice").arg(name, table->name()));
                check_fields(table, path, name, table->name());
            }
        }
    }

    // False when names already holds name; otherwise adds it.
    static bool first_time(std::vector<QString> &names, const QString &name) {
        for (const QString &known : names) {
            if (known == name)
                return false;
        }
        names.push_back(name);
        return true;
    }

    // The fields table keeps names in lower case and refuses a second one. table is null for
    // the type's own fields.
    void check_fields(const QSharedPointer<TreeObject> &node, const QString &path,
                      const QString &type, const QString &table) {
        // Spelt out only for a report: most nodes have nothing to report.
        const auto where = [&] {
            return table.isNull() ? tr("type \"%1\"").arg(type)
                                  : tr("type \"%1\", table \"%2\"").arg(type, table);
        };
        ZefColumns columns;
        node->columns(columns);
        m_fieldNames.clear();
        for (const auto &column : qAsConst(columns)) {
            const QString name = column->m_name.toLower();
            if (name.isEmpty())
                report(path, tr("%1: a field without a name").arg(where()));
            else if (!first_time(m_fieldNames, name))
                report(path, tr("%1: field \"%2\" appears twice").arg(where(), column->m_name));
        }
    }

    void check_links(const QSharedPointer<TreeObject> &type, const QString &path) {
        ZefLinks links;
        type->links(links);
        for (const auto &link : qAsConst(links)) {
            if (link->isUnresolved())
                report(path, tr("type \"%1\": link to \"%2\", which names no type")
                                 .arg(type->name(), link->name()));
        }
    }

    // The root holds its module files before its chain files, so every type is known here.
    void check_chain_file(const QSharedPointer<TreeObject> &chainFile, const QString &path) {
        for (int row = 0; row < chainFile->childCount(); ++row) {
            const auto chain = chainFile->child(row).staticCast<ZefChain>();
            QStringList members = chain->typeNames().values();
            members.sort();
            for (const QString &member : qAsConst(members)) {
                if (!m_typeFiles.contains(member))
                    report(
                        path,
                        tr("chain \"%1\": member \"%2\" names no type").arg(chain->name(), member));
            }
        }
    }

    QDir m_directory;
    QStringList &m_findings;
    QHash<QString, QString> m_typeFiles;
    // The names of one type's tables and of one node's fields: a few each, so lists kept for
    // reuse beat a new set per node.
    std::vector<QString> m_tableNames;
    std::vector<QString> m_fieldNames;
};

} // namespace

int run_check(const std::vector<std::string> &arguments) {
    if (arguments.size() != 1 || arguments.front().empty() || arguments.front().front() == '-') {
        print_error(tr("expected one directory\n") + usage());
        return usage_error;
    }
    const QString directory = QString::fromLocal8Bit(arguments.front().c_str());
    if (!QFileInfo(directory).isDir()) {
        print_error(tr("%1: not a directory").arg(directory));
        return usage_error;
    }
    QList<ReadProblem> problems;
    const auto root = ZefFiles::instance();
    loadWorkspace(root, QDir(directory), &problems);
    keep_until_exit(root);
    QStringList findings;
    for (const ReadProblem &problem : qAsConst(problems))
        findings << problem.toString();
    workspace_check(QDir(directory), findings).run(root);
    for (const QString &finding : qAsConst(findings))
        print_out(finding + QLatin1Char('\n'));
    return findings.isEmpty() ? clean : findings_reported;
}

namespace {

[[maybe_unused]] const bool registered = register_command(
    {"check", QT_TRANSLATE_NOOP("zefctl", "report problems in a definition directory"),
     &run_check});

} // namespace

} // namespace zefctl
