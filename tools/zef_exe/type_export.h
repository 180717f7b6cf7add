// Reads module files as the editor does and hands their types to a sink; failures go to standard
// error.
#pragma once

#include <QDir>
#include <QString>

#include <cstdio>

class TypeSink;
class TreeObject;

class TypeExport {
public:
    explicit TypeExport(TypeSink &sink, std::FILE *errors = stderr);

    // The type typeName of the module file at moduleFile; false when the file
    // cannot be read, has no module shape or does not hold the type.
    bool exportType(const QString &moduleFile, const QString &typeName);
    // Every type of every module file in directory, in the editor's order. An
    // unreadable module is reported and the others still go out; the result is
    // false when anything failed.
    bool exportAll(const QDir &directory);

    void fail(const QString &message);

private:
    bool hand(const QString &moduleName, const TreeObject &type);

    TypeSink &m_sink;
    std::FILE *m_errors;
};
