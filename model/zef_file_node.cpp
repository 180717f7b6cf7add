// A node that stands for one definition file: a module or a chain file.
#include "zef_file_node.h"

#include "json_writer.h"
#include "workspace.h"

#include "framework/save_file.h"

#include <QCoreApplication>

namespace {

void collectChanged(const QSharedPointer<TreeObject> &node,
                    TreeObjects &out) {
    if (!node->isChanged())
        return;
    out.append(node);
    for (int row = 0; row < node->childCount(); ++row)
        collectChanged(node->child(row), out);
}

} // namespace

ZefFileNode::ZefFileNode(const QString &name) : TreeObject(name) {}

bool ZefFileNode::save(QStringList &warnings) {
    return saveTo(QDir(definitionDirectory()), warnings);
}

QByteArray ZefFileNode::fileContent(QStringList &warnings) {
    // Written straight from the nodes. Files of one directory are much alike:
    // the last size makes a good first allocation.
    static thread_local int lastSize = 0;
    JsonWriter writer(lastSize + lastSize / 8);
    writeDocument(writer, warnings);
    QByteArray content = writer.finish();
    lastSize = content.size();
    return content;
}

bool ZefFileNode::saveTo(const QDir &directory, QStringList &warnings) {
    QByteArray content;
    if (!prepareSave(content, warnings))
        return false;
    QString error;
    if (!velmoric::save_file(directory.filePath(name()), content, &error)) {
        warnings << error;
        return false;
    }
    commitSave();
    return true;
}

bool ZefFileNode::prepareSave(QByteArray &content, QStringList &warnings) {
    if (!m_loadProblem.isNull()) {
        warnings << QCoreApplication::translate("ZefFileNode",
                                                "%1 is kept as it is: it could not be read (%2)")
                        .arg(name(), m_loadProblem.toString());
        return false;
    }
    // Writing the document clears the flags inside; until the bytes are on disk they stay set.
    TreeObjects changed;
    collectChanged(sharedFromThis(), changed);
    content = fileContent(warnings);
    for (const auto &node : qAsConst(changed))
        node->setChanged(true);
    return true;
}

void ZefFileNode::commitSave() {
    setChanged(false);
    markWritten();
}

void ZefFileNode::writeChildren(JsonWriter &writer, QStringList &warnings) {
    writer.beginArray();
    for (int row = 0; row < childCount(); ++row)
        child(row)->write(writer, warnings);
    writer.endArray();
}

const ReadProblem &ZefFileNode::loadProblem() const {
    return m_loadProblem;
}

void ZefFileNode::setLoadProblem(const ReadProblem &problem) {
    m_loadProblem = problem;
}
