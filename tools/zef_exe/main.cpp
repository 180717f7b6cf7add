// zef.exe: writes one type of a module file, or every type of the definition directory, into the
// database, for the editor.
#include "definition_collector.h"
#include "progress_report.h"
#include "tool_command.h"
#include "type_export.h"

#include "db/connection_settings.h"
#include "db/database_connection.h"
#include "db/database_push.h"
#include "framework/environment_singleton.h"
#include "framework/velmoric_error.h"
#include "model/workspace.h"
#include "model/zef_files.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

enum ExitCode { success = 0, failure = 1, badUsage = 2 };

QString translated(const char *text) {
    return QCoreApplication::translate("zef.exe", text);
}

bool readAll(TypeExport &exporter, DefinitionCollector &collector) {
    if (velmoric::system_type().empty()) {
        exporter.fail(translated("cannot read the system type from %1")
                          .arg(QString::fromStdString(
                              (velmoric::installation_root() / "system.private").string())));
        return false;
    }
    if (!exporter.exportAll(QDir(definitionDirectory())))
        return false;
    collector.takeSystem(*ZefFiles::instance());
    return true;
}

bool push(const ToolCommand &command, const DefinitionCollector &collector, TypeExport &exporter,
          ProgressReport &report) {
    ConnectionSettings settings;
    QString error;
    if (!ConnectionSettings::parse(ConnectionSettings::configuredText(),
                                   QString::fromStdString(velmoric::installation_root().string()),
                                   QString::fromStdString(velmoric::system_type()), settings,
                                   error)) {
        exporter.fail(error);
        return false;
    }
    report.line(translated("database: %1").arg(settings.displayText()));
    // Planning against a database that does not exist yet must not create its file.
    if (command.planOnly && settings.engine == ConnectionSettings::Engine::SQLite &&
        !QFileInfo::exists(settings.database))
        settings.database = QStringLiteral(":memory:");
    DatabaseConnection connection(settings);
    if (!connection.open(error, command.planOnly)) {
        exporter.fail(error);
        return false;
    }
    const bool foreignFile = command.mode == ToolCommand::Mode::SingleType &&
                             QFileInfo(command.moduleFile).canonicalPath() !=
                                 QFileInfo(definitionDirectory()).canonicalFilePath();
    DatabasePush pusher(connection, {command.planOnly, command.allowDataLoss, foreignFile}, report);
    QStringList errors;
    const bool pushed = pusher.push(collector.types(), command.mode == ToolCommand::Mode::AllTypes,
                                    collector.modules(), collector.chains(), errors);
    for (const QString &message : errors)
        exporter.fail(message);
    return pushed;
}

int run(const ToolCommand &command) {
    if (command.mode == ToolCommand::Mode::Usage) {
        const QByteArray usage = ToolCommand::usage().toUtf8();
        std::fwrite(usage.constData(), 1, static_cast<std::size_t>(usage.size()), stderr);
        return badUsage;
    }
    ProgressReport report;
    DefinitionCollector collector;
    TypeExport exporter(collector);
    try {
        velmoric::create_environment();
        const bool read = command.mode == ToolCommand::Mode::SingleType
                              ? exporter.exportType(command.moduleFile, command.typeName)
                              : readAll(exporter, collector);
        // Nothing is written unless every definition could be read.
        const bool ok = read && push(command, collector, exporter, report);
        velmoric::destroy_environment();
        return ok ? success : failure;
    } catch (const velmoric::velmoric_error &error) {
        exporter.fail(QString::fromUtf8(error.what()));
        return failure;
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    return run(ToolCommand::parse(QCoreApplication::arguments().mid(1)));
}
