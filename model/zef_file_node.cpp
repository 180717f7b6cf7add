// A node that stands for one definition file: a module or a chain file.
#include "zef_file_node.h"

#include "pretty_printer.h"
#include "workspace.h"

#include "framework/save_file.h"

#include <QCoreApplication>

#include <boost/json/array.hpp>
#include <boost/json/monotonic_resource.hpp>

#include <vector>

namespace {

void collectChanged(const QSharedPointer<TreeObject> &node,
                    QList<QSharedPointer<TreeObject>> &out) {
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
    // The document lives only while it is printed: one arena, starting in a
    // buffer kept for the next file, instead of a heap allocation per member.
    static thread_local std::vector<unsigned char> buffer(8 << 20);
    boost::json::monotonic_resource memory(buffer.data(), buffer.size());
    return PrettyPrinter::print(document(warnings, &memory));
}

bool ZefFileNode::saveTo(const QDir &directory, QStringList &warnings) {
    if (!m_loadProblem.isNull()) {
        warnings << QCoreApplication::translate("ZefFileNode",
                                                "%1 is kept as it is: it could not be read (%2)")
                        .arg(name(), m_loadProblem.toString());
        return false;
    }
    // Writing the document clears the flags inside; a failed write must leave them set.
    QList<QSharedPointer<TreeObject>> changed;
    collectChanged(sharedFromThis(), changed);
    const QByteArray content = fileContent(warnings);
    QString error;
    if (!velmoric::save_file(directory.filePath(name()), content, &error)) {
        warnings << error;
        for (const auto &node : qAsConst(changed))
            node->setChanged(true);
        return false;
    }
    setChanged(false);
    return true;
}

boost::json::array ZefFileNode::childrenJson(QStringList &warnings,
                                             const boost::json::storage_ptr &storage) {
    boost::json::array objects(storage);
    objects.reserve(childCount());
    for (int row = 0; row < childCount(); ++row)
        objects.emplace_back(child(row)->toJson(warnings, storage));
    return objects;
}

const ReadProblem &ZefFileNode::loadProblem() const {
    return m_loadProblem;
}

void ZefFileNode::setLoadProblem(const ReadProblem &problem) {
    m_loadProblem = problem;
}
