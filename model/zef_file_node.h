// A node that stands for one definition file: a module or a chain file.
#pragma once

#include "read_problem.h"
#include "tree_object.h"

#include <QByteArray>
#include <QDir>

class ZefFileNode : public TreeObject {
public:
    explicit ZefFileNode(const QString &name);

    // Writes the node's file in the definition directory.
    bool save(QStringList &warnings) override;
    // Writes the node's file in directory, replacing it atomically. Refused for
    // a file that could not be read when it was loaded, so that its content is
    // never lost; the reason is appended to warnings, as is a write failure.
    bool saveTo(const QDir &directory, QStringList &warnings);
    // The bytes of the node's file; synchronises the nodes inside as writing does.
    QByteArray fileContent(QStringList &warnings);
    // The bytes for a write that happens later; the change marks stay until commitSave. False,
    // with the reason in warnings, for a file that could not be read when it was loaded.
    bool prepareSave(QByteArray &content, QStringList &warnings);
    // Takes the bytes prepareSave gave as written: clears the marks and records the file.
    void commitSave();

    // Set when the file could not be read as a whole at load time.
    const ReadProblem &loadProblem() const;
    void setLoadProblem(const ReadProblem &problem);

protected:
    // The file's whole document.
    virtual void writeDocument(JsonWriter &writer, QStringList &warnings) = 0;
    // The objects of the children, in child order, as an array.
    void writeChildren(JsonWriter &writer, QStringList &warnings);

private:
    ReadProblem m_loadProblem;
};
