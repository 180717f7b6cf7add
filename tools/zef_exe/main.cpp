// zef.exe: writes one type of a module file, or every type of the definition directory, into the
// database, for the editor, and tells what the database holds that the definitions do not say.
#include "definition_collector.h"
#include "progress_report.h"
#include "tool_command.h"
#include "type_export.h"

#include "db/connection_settings.h"
#include "db/database_connection.h"
#include "db/database_push.h"
#include "db/schema_comparison.h"
#include "framework/configured_language.h"
#include "framework/description_location.h"
#include "framework/environment_singleton.h"
#include "framework/private_key.h"
#include "framework/regular_file.h"
#include "framework/translation_engine.h"
#include "framework/velmoric_error.h"
#include "model/database_comparison.h"
#include "model/plan_document.h"
#include "model/workspace.h"
#include "model/zef_files.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

// Named, so that lupdate finds a context for the texts below.
namespace zef_exe {
namespace {

// Runs zef.exe. The arguments are parsed into a ToolCommand, then the environment and the
// translations are set up. Next it reads one type or the whole definition directory. Finally it
// either compares the configured database with the definitions or pushes them into it, perhaps
// only as a plan. Usage mode writes the usage text and returns 2, and failures return 1. With
// --apply-plan, a saved plan is checked first, it rewrites the command, and it goes to the push as
// the reviewed plan.
enum ExitCode { success = 0, failure = 1, badUsage = 2 };

// Looks texts up under the context "zef.exe"; with no translation installed, Qt returns the source
// text unchanged.
QString translated(const char *text) {
    return QCoreApplication::translate("zef.exe", text);
}

// The editor shows these lines in its log: they come in the language it speaks. A language
// without a description of this tool keeps the source texts, and the log no complaint about it.
void installTranslations() {
    const QString language = QString::fromStdString(velmoric::configured_language());
    const QString program = QCoreApplication::applicationFilePath();
    const velmoric::description_location location(program);
    // The engine is created only when a description file exists at the primary or fallback path
    // for the configured language.
    if (QFileInfo::exists(location.primaryPath(language)) ||
        QFileInfo::exists(location.fallbackPath(language)))
        velmoric::TranslationEngine::create(language, program);
}

bool readAll(TypeExport &exporter, DefinitionCollector &collector) {
    // An empty system type stops everything before any definition is read, and the message names
    // system.private under the installation root.
    if (velmoric::system_type().empty()) {
        exporter.fail(translated("cannot read the system type from %1")
                          .arg(QString::fromStdString(
                              (velmoric::installation_root() / "system.private").string())));
        return false;
    }
    if (!exporter.exportAll(QDir(definitionDirectory())))
        return false;
    // takeSystem reads the process-wide ZefFiles root, and it runs only after exportAll succeeded.
    collector.takeSystem(*ZefFiles::instance());
    return true;
}

// The configured database; false, with the reason reported, when the setting is not usable.
bool configuredDatabase(ConnectionSettings &settings, TypeExport &exporter) {
    QString error;
    if (ConnectionSettings::parse(ConnectionSettings::configuredText(),
                                  QString::fromStdString(velmoric::installation_root().string()),
                                  QString::fromStdString(velmoric::system_type()), settings, error))
        return true;
    // On a failed parse, only the error is reported and the caller gets false.
    exporter.fail(error);
    return false;
}

// Reading a database that does not exist yet must not create its file.
void readWithoutCreating(ConnectionSettings &settings) {
    // ":memory:" opens an empty in-memory SQLite database, so a missing file is compared as an
    // empty database and is not created.
    if (settings.engine == ConnectionSettings::Engine::SQLite &&
        !QFileInfo::exists(settings.database))
        settings.database = QStringLiteral(":memory:");
}

bool compare(const ToolCommand &command, const DefinitionCollector &collector, TypeExport &exporter,
             ProgressReport &report) {
    ConnectionSettings settings;
    if (!configuredDatabase(settings, exporter))
        return false;
    DatabaseComparison comparison;
    // The display text is taken before readWithoutCreating can replace the file name with
    // ":memory:", so the reports name the configured database.
    comparison.database = settings.displayText();
    if (!command.json)
        report.line(translated("database: %1").arg(settings.displayText()));
    readWithoutCreating(settings);
    DatabaseConnection connection(settings);
    QString error;
    // Passes true where push passes planOnly, so a comparison opens the connection as a plan-only
    // push does.
    if (!connection.open(error, true)) {
        exporter.fail(error);
        return false;
    }
    const bool compared =
        SchemaComparison(connection)
            .compare(collector.types(), collector.modules(), collector.chains(), comparison);
    // The errors gathered in the comparison are reported whatever compare returned.
    for (const QString &message : comparison.errors)
        exporter.fail(message);
    // In JSON mode the whole result is one JSON line, and the finding lines and the summary are
    // not written.
    if (command.json) {
        report.line(QString::fromUtf8(comparison.toJson()));
        return compared;
    }
    for (const DatabaseComparison::Finding &finding : comparison.findings)
        report.line(DatabaseComparison::describe(finding));
    // The all-clear line needs a successful comparison with no findings; names left uncompared are
    // still listed after it.
    if (compared && comparison.findings.isEmpty())
        report.line(translated("the database holds nothing the definitions do not say"));
    if (!comparison.notCompared.isEmpty())
        report.line(translated("not compared, as their definitions changed since they were last "
                               "pushed: %1")
                        .arg(comparison.notCompared.join(QStringLiteral(", "))));
    return compared;
}

bool push(const ToolCommand &command, const PlanDocument *reviewed,
          const DefinitionCollector &collector, TypeExport &exporter, ProgressReport &report) {
    ConnectionSettings settings;
    QString error;
    if (!configuredDatabase(settings, exporter))
        return false;
    // A plan for programs is all the output there is.
    PlanDocument planned;
    // In JSON mode the plan is filled from the command and handed to the pusher through a pointer;
    // text mode writes the database line instead.
    if (command.json) {
        planned.database = settings.displayText();
        planned.allTypes = command.mode == ToolCommand::Mode::AllTypes;
        planned.moduleFile = command.moduleFile;
        planned.typeName = command.typeName;
        planned.allowDataLoss = command.allowDataLoss;
    } else {
        report.line(translated("database: %1").arg(settings.displayText()));
    }
    // Only a plan-only push is kept from creating a missing SQLite file.
    if (command.planOnly)
        readWithoutCreating(settings);
    DatabaseConnection connection(settings);
    if (!connection.open(error, command.planOnly)) {
        exporter.fail(error);
        return false;
    }
    // True for a single type whose module file lies outside the definition directory. For
    // /tmp/a.zef the canonical path is /tmp, which differs from the canonical definition
    // directory. A file that does not exist has an empty canonical path, so it counts as foreign
    // too.
    const bool foreignFile = command.mode == ToolCommand::Mode::SingleType &&
                             QFileInfo(command.moduleFile).canonicalPath() !=
                                 QFileInfo(definitionDirectory()).canonicalFilePath();
    DatabasePush pusher(connection,
                        {command.planOnly, command.allowDataLoss, foreignFile,
                         command.json ? &planned : nullptr, reviewed},
                        report);
    QStringList errors;
    const bool pushed = pusher.push(collector.types(), command.mode == ToolCommand::Mode::AllTypes,
                                    collector.modules(), collector.chains(), errors);
    // Every error from the push is reported, even when pushed is true.
    for (const QString &message : errors)
        exporter.fail(message);
    return pushed;
}

// Turns --apply-plan into the command the plan was made with; false, with the reason reported,
// for a plan that cannot or may not be applied.
bool takePlan(ToolCommand &command, PlanDocument &plan, TypeExport &exporter) {
    QByteArray content;
    QString error;
    // Anything other than a complete read of a regular file within the plan size limit is refused,
    // with the reason from read_regular_file.
    if (velmoric::read_regular_file(command.planFile, velmoric::read_limit::plan, content,
                                    &error) != velmoric::file_read::read) {
        exporter.fail(translated("the plan %1 %2").arg(command.planFile, error));
        return false;
    }
    if (!PlanDocument::fromJson(content, plan, error)) {
        exporter.fail(translated("%1: %2").arg(command.planFile, error));
        return false;
    }
    if (!plan.applicable()) {
        exporter.fail(translated("nothing was written: the plan holds errors or steps that fail"));
        return false;
    }
    // Only this run's --allow-data-loss counts here. The plan's own allowDataLoss is not
    // consulted, so a plan that loses data needs the flag again when it is applied.
    if (plan.losesData() && !command.allowDataLoss) {
        exporter.fail(translated("nothing was written: the plan holds steps that lose data "
                                 "(--allow-data-loss applies them)"));
        return false;
    }
    // The plan decides the mode, the module file and the type name, and the mode is never Compare,
    // so the work that follows is always a push. planOnly, json and allowDataLoss stay as this run
    // gave them.
    command.mode = plan.allTypes ? ToolCommand::Mode::AllTypes : ToolCommand::Mode::SingleType;
    command.moduleFile = plan.moduleFile;
    command.typeName = plan.typeName;
    return true;
}

int run(const ToolCommand &given) {
    ToolCommand command = given;
    if (command.mode == ToolCommand::Mode::Usage) {
        const QByteArray usage = ToolCommand::usage().toUtf8();
        // The usage text goes to stderr before any environment exists.
        std::fwrite(usage.constData(), 1, static_cast<std::size_t>(usage.size()), stderr);
        return badUsage;
    }
    ProgressReport report;
    DefinitionCollector collector;
    TypeExport exporter(collector);
    PlanDocument reviewed;
    const bool applyingPlan = command.mode == ToolCommand::Mode::ApplyPlan;
    try {
        velmoric::create_environment();
        // The guards live inside try, so when a velmoric_error is thrown they run before the
        // catch. Because they are destroyed in reverse order, the translations go before the
        // environment.
        const auto environment = qScopeGuard([] { velmoric::destroy_environment(); });
        installTranslations();
        const auto translations = qScopeGuard([] { velmoric::TranslationEngine::destroy(); });
        // Without a usable key every private setting reads as missing; say why instead.
        const QString keyProblem = velmoric::private_key_problem();
        if (!keyProblem.isEmpty()) {
            exporter.fail(keyProblem);
            return failure;
        }
        // takePlan replaces the mode, so the code below sees SingleType or AllTypes and never
        // ApplyPlan.
        if (applyingPlan && !takePlan(command, reviewed, exporter))
            return failure;
        // For SingleType, takeSystem is never called, so the collector has no chains.
        const bool read = command.mode == ToolCommand::Mode::SingleType
                              ? exporter.exportType(command.moduleFile, command.typeName)
                              : readAll(exporter, collector);
        // Nothing is written unless every definition could be read.
        const bool ok = read && (command.mode == ToolCommand::Mode::Compare
                                     ? compare(command, collector, exporter, report)
                                     : push(command, applyingPlan ? &reviewed : nullptr, collector,
                                            exporter, report));
        return ok ? success : failure;
    } catch (const velmoric::velmoric_error &error) {
        // Any velmoric_error from the environment or the steps above ends as one reported line and
        // exit code 1.
        exporter.fail(QString::fromUtf8(error.what()));
        return failure;
    }
}

} // namespace
} // namespace zef_exe

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    // The program name is dropped before parsing.
    return zef_exe::run(ToolCommand::parse(QCoreApplication::arguments().mid(1)));
}
