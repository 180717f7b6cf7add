// Reads a definition file into a JSON value: strict parse, byte order mark skipped, numbers exact.
#pragma once

#include "read_problem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <boost/json/value.hpp>

#include <memory>

class JsonFileReader {
public:
    // problems, when given, collects every key that appears twice in one object of a
    // document read, with its position; the document keeps only the last value.
    explicit JsonFileReader(QList<ReadProblem> *problems = nullptr);
    ~JsonFileReader();
    JsonFileReader(const JsonFileReader &) = delete;
    JsonFileReader &operator=(const JsonFileReader &) = delete;

    // A JSON null when the file cannot be read or parsed; then problem says why.
    // The value lives in the reader's memory and is valid until the next read.
    const boost::json::value &read(const QString &path, ReadProblem &problem);
    const boost::json::value &parse(const QByteArray &bytes, ReadProblem &problem);

private:
    // False, with problem set, when the text does not parse; trackKeys collects duplicate keys.
    bool parseDocument(const QByteArray &bytes, int start, bool trackKeys, ReadProblem &problem);
    // Reports the keys the last parse, tracking them, found twice; m_problems must be set.
    void reportDuplicateKeys(const QByteArray &bytes, int start, const QString &file) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QList<ReadProblem> *m_problems;
};
