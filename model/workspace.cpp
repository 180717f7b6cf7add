// The definition directory of the current system and loading it into the definition tree.
#include "workspace.h"

#include "chain_file_reader.h"
#include "json_file_reader.h"
#include "module_reader.h"
#include "zef_chain_file.h"
#include "zef_file_node.h"
#include "zef_module.h"

#include "framework/environment_singleton.h"

QString definitionDirectoryFor(const std::filesystem::path &root, const std::string &systemType) {
    return QString::fromStdString((root / "zef" / systemType).string());
}

QString definitionDirectory() {
    static const QString directory =
        definitionDirectoryFor(velmoric::installation_root(), velmoric::system_type());
    return directory;
}

namespace {

// Keeps the reason on the node, which is then never written over, and in problems.
void keepLoadProblem(ZefFileNode &node, ReadProblem problem, QList<ReadProblem> *problems) {
    problem.wholeFile = true;
    node.setLoadProblem(problem);
    if (problems)
        problems->append(problem);
}

void loadModules(const QSharedPointer<TreeObject> &root, const QFileInfoList &entries,
                 JsonFileReader &reader, QList<ReadProblem> *problems) {
    TextInterner texts;
    for (const QFileInfo &entry : entries) {
        ReadProblem problem;
        const boost::json::value &document = reader.read(entry.filePath(), problem);
        auto module = QSharedPointer<ZefModule>::create(entry.fileName());
        if (problem.isNull() &&
            !ModuleReader(entry.filePath(), problems, &texts).read(document, module))
            problem = ReadProblem{entry.filePath(), 0, 0, ModuleReader::shapeMessage()};
        if (!problem.isNull())
            keepLoadProblem(*module, problem, problems);
        // The names its file holds, so that a rename can be told and taken back.
        module->markWritten();
        root->appendChild(module);
    }
}

void loadChainFiles(const QSharedPointer<TreeObject> &root, const QFileInfoList &entries,
                    JsonFileReader &reader, QList<ReadProblem> *problems) {
    for (const QFileInfo &entry : entries) {
        ReadProblem problem;
        const boost::json::value &document = reader.read(entry.filePath(), problem);
        if (!problem.isNull()) {
            problem.wholeFile = true;
            if (problems)
                problems->append(problem);
            continue;
        }
        auto chainFile = QSharedPointer<ZefChainFile>::create(entry.fileName());
        problem = ChainFileReader(entry.filePath(), problems).read(document, chainFile);
        if (!problem.isNull())
            keepLoadProblem(*chainFile, problem, problems);
        chainFile->markWritten();
        root->appendChild(chainFile);
    }
}

// Holds the node of a file read on its own, as the root holds the files of a whole load.
class FileHolder : public TreeObject {
public:
    FileHolder() : TreeObject(QString()) {}
    int kind() const override { return RootKind; }
};

} // namespace

QSharedPointer<TreeObject> loadDefinitionFile(const QFileInfo &entry,
                                              QList<ReadProblem> *problems) {
    const auto holder = QSharedPointer<FileHolder>::create();
    JsonFileReader reader(problems);
    if (entry.fileName().endsWith(QLatin1String(".zef")))
        loadModules(holder, {entry}, reader, problems);
    else
        loadChainFiles(holder, {entry}, reader, problems);
    const auto node = holder->child(0);
    if (node) {
        holder->removeChild(0);
        node->setChanged(false);
    }
    return node;
}

void loadWorkspace(const QSharedPointer<TreeObject> &root, QDir directory,
                   QList<ReadProblem> *problems) {
    JsonFileReader reader(problems);
    // FIFOs, devices and dangling or looping links too: whatever bears a definition file's name
    // is read, or reported as unreadable, never passed over in silence.
    directory.setFilter(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    directory.setNameFilters({QStringLiteral("*.zef")});
    loadModules(root, directory.entryInfoList(), reader, problems);
    root->resolveLinks();
    directory.setNameFilters({QStringLiteral("*.zeflcs")});
    loadChainFiles(root, directory.entryInfoList(), reader, problems);
    for (int row = 0; row < root->childCount(); ++row)
        root->child(row)->setChanged(false);
}
