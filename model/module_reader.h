// Reads a module file's JSON document into types, their fields, links, tables and metadata.
#pragma once

#include "read_problem.h"
#include "zef_type.h"

#include <QList>
#include <QSharedPointer>

#include <boost/json/object.hpp>

#include <string>
#include <unordered_map>

class ZefTable;

class ModuleReader {
public:
    // problems, when given, collects every element the reader skips and every
    // value it does not accept, against file.
    explicit ModuleReader(const QString &file = QString(), QList<ReadProblem> *problems = nullptr);

    // Appends one type per accepted type object. False when the document does
    // not have the module shape; the module then gets no types.
    bool read(const boost::json::value &document, const QSharedPointer<TreeObject> &module) const;

    // The message kept for a document without the module shape.
    static QString shapeMessage();

private:
    // Where a value stands, spelt out only when something there is reported.
    struct Where {
        QString type;
        QString table;
        QString element;
        const char *elementKind = nullptr;

        QString text() const;
    };

    QSharedPointer<ZefType> readType(const boost::json::object &object, const QString &name) const;
    QSharedPointer<ZefTable> readTable(const boost::json::object &object, const Where &where) const;
    QList<QSharedPointer<ZefColumn>> readColumns(const boost::json::value *fields,
                                                 const Where &owner) const;
    QList<QSharedPointer<ZefLink>> readLinks(const boost::json::value *links,
                                             const Where &owner) const;
    QString readPrototypes(const boost::json::value *prototypes, const Where &where) const;
    // The elements of an array value, or null (reported) when it is present but no array.
    const boost::json::array *arrayOf(const boost::json::value *value, const Where &where,
                                      const char *key) const;

    // value is the member named key, or null when it is absent.
    void take(const boost::json::value *value, const char *key, QString &out,
              const Where &where) const;
    void take(const boost::json::value *value, const char *key, int &out,
              const Where &where) const;
    void take(const boost::json::value *value, const char *key, bool &out,
              const Where &where) const;
    // For texts with few distinct values in any workspace (field types, link
    // parents, pictures...): one shared copy per value instead of one each.
    void takeShared(const boost::json::value *value, const char *key, QString &out,
                    const Where &where) const;
    // Null when the element is not an object with a usable name; the skip is reported.
    const boost::json::object *namedObject(const boost::json::value &element, QString &name,
                                           bool nameMustBeString, const Where &owner,
                                           const char *elementKind, std::size_t index) const;

    void report(const QString &message) const;
    void reportRejected(const Where &where, const char *key) const;

    QString m_file;
    QList<ReadProblem> *m_problems;
    mutable std::unordered_map<std::string, QString> m_sharedTexts;
};
