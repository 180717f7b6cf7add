// Reads a chain file's JSON document into link chains.
#pragma once

#include "read_problem.h"

#include <QJsonObject>
#include <QList>
#include <QSharedPointer>

class TreeObject;

class ChainFileReader {
public:
    // problems, when given, collects every chain or type name the reader skips.
    explicit ChainFileReader(const QString &file = QString(),
                             QList<ReadProblem> *problems = nullptr);

    // Appends one chain per accepted chain object. False when the document has
    // no "possible_link_chains" array.
    bool read(const QJsonObject &document, const QSharedPointer<TreeObject> &chainFile) const;

    // The document of a chain file, or a null object with problem set when it cannot be taken.
    static QJsonObject parse(const QString &path, ReadProblem &problem);
    static QString shapeMessage();

private:
    void report(const QString &message) const;

    QString m_file;
    QList<ReadProblem> *m_problems;
};
