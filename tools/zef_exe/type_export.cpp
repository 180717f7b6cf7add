// Reads module files as the editor does and hands their types to a sink; failures go to standard
// error.
#include "type_export.h"

#include "type_sink.h"

#include "model/json_file_reader.h"
#include "model/module_reader.h"
#include "model/workspace.h"
#include "model/zef_files.h"
#include "model/zef_module.h"
#include "model/zef_type.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString translated(const char *text) {
    return QCoreApplication::translate("TypeExport", text);
}

} // namespace

TypeExport::TypeExport(TypeSink &sink, std::FILE *errors) : m_sink(sink), m_errors(errors) {}

void TypeExport::fail(const QString &message) {
    const QByteArray line = (QStringLiteral("zef.exe: ") + message + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_errors);
    std::fflush(m_errors);
}

bool TypeExport::hand(const QString &moduleName, const TreeObject &type) {
    QString error;
    if (m_sink.take(moduleName, static_cast<const ZefType &>(type), error))
        return true;
    fail(translated("type %1 of %2: %3").arg(type.name(), moduleName, error));
    return false;
}

bool TypeExport::exportType(const QString &moduleFile, const QString &typeName) {
    ReadProblem problem;
    JsonFileReader reader;
    const boost::json::value &document = reader.read(moduleFile, problem);
    if (!problem.isNull()) {
        fail(problem.toString());
        return false;
    }
    const QString moduleName = QFileInfo(moduleFile).fileName();
    auto module = QSharedPointer<ZefModule>::create(moduleName);
    if (!ModuleReader(moduleFile).read(document, module)) {
        fail(ReadProblem{moduleFile, 0, 0, ModuleReader::shapeMessage()}.toString());
        return false;
    }
    for (int row = 0; row < module->childCount(); ++row) {
        const QSharedPointer<TreeObject> type = module->child(row);
        if (type->name() == typeName)
            return hand(moduleName, *type);
    }
    fail(translated("%1 holds no type %2").arg(moduleFile, typeName));
    return false;
}

bool TypeExport::exportAll(const QDir &directory) {
    if (!directory.exists()) {
        fail(translated("the definition directory %1 does not exist").arg(directory.path()));
        return false;
    }
    const QSharedPointer<ZefFiles> root = ZefFiles::instance();
    QList<ReadProblem> problems;
    loadWorkspace(root, directory, &problems);
    bool ok = true;
    // A chain file left out would drop its chains from the database as surely as a module its
    // types: every file that was not read stops the push.
    for (const ReadProblem &problem : qAsConst(problems)) {
        if (problem.wholeFile) {
            fail(problem.toString());
            ok = false;
        }
    }
    for (int row = 0; row < root->childCount(); ++row) {
        const auto module = root->child(row).dynamicCast<ZefModule>();
        if (!module || !module->loadProblem().isNull())
            continue;
        for (int typeRow = 0; typeRow < module->childCount(); ++typeRow)
            ok = hand(module->name(), *module->child(typeRow)) && ok;
    }
    return ok;
}
