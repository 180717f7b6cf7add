// zef.exe: checks and reports one type of a module file, or every type of the definition directory,
// for the editor.
#include "progress_report.h"
#include "tool_command.h"
#include "type_export.h"

#include "framework/environment_singleton.h"
#include "framework/velmoric_error.h"
#include "model/workspace.h"

#include <QCoreApplication>

namespace {

enum ExitCode { success = 0, failure = 1, badUsage = 2 };

int exportAll(TypeExport &exporter) {
    velmoric::create_environment();
    if (velmoric::system_type().empty()) {
        exporter.fail(QCoreApplication::translate("zef.exe", "cannot read the system type from %1")
                          .arg(QString::fromStdString(
                              (velmoric::installation_root() / "system.private").string())));
        return failure;
    }
    return exporter.exportAll(QDir(definitionDirectory())) ? success : failure;
}

int run(const ToolCommand &command) {
    ProgressReport report;
    TypeExport exporter(report);
    switch (command.mode) {
    case ToolCommand::Mode::SingleType:
        return exporter.exportType(command.moduleFile, command.typeName) ? success : failure;
    case ToolCommand::Mode::AllTypes:
        try {
            const int code = exportAll(exporter);
            velmoric::destroy_environment();
            return code;
        } catch (const velmoric::velmoric_error &error) {
            exporter.fail(QString::fromUtf8(error.what()));
            return failure;
        }
    case ToolCommand::Mode::Usage:
        break;
    }
    const QByteArray usage = ToolCommand::usage().toUtf8();
    std::fwrite(usage.constData(), 1, static_cast<std::size_t>(usage.size()), stderr);
    return badUsage;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    return run(ToolCommand::parse(QCoreApplication::arguments().mid(1)));
}
