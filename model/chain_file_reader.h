// Reads a chain file's JSON document into link chains.
#pragma once

#include "read_problem.h"

#include <QList>
#include <QSharedPointer>

#include <boost/json/value.hpp>

class TreeObject;

class ChainFileReader {
public:
    // problems, when given, collects every chain or type name the reader skips.
    explicit ChainFileReader(const QString &file = QString(),
                             QList<ReadProblem> *problems = nullptr);

    // Appends one chain per accepted chain object. A null problem when the file is taken as
    // it is; otherwise why it must stay as it is on disk: the document has no
    // "possible_link_chains" array (no chains added), or two chains share a name.
    ReadProblem read(const boost::json::value &document,
                     const QSharedPointer<TreeObject> &chainFile) const;

private:
    void report(const QString &message) const;

    QString m_file;
    QList<ReadProblem> *m_problems;
};
