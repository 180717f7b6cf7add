// Reads a module file's JSON document into types, their fields, links, tables and metadata.
#pragma once

#include "read_problem.h"
#include "text_interner.h"
#include "zef_type.h"

#include <QList>
#include <QSharedPointer>

#include <boost/json/object.hpp>

#include <memory>

class ZefTable;

class ModuleReader {
public:
    // problems, when given, collects every element the reader skips and every
    // value it does not accept, against file. texts, when given, is shared by the
    // readers of all files of one load; otherwise the reader keeps its own.
    explicit ModuleReader(const QString &file = QString(), QList<ReadProblem> *problems = nullptr,
                          TextInterner *texts = nullptr);

    // Appends one type per accepted type object. False when the document does
    // not have the module shape; the module then gets no types.
    bool read(const boost::json::value &document, const QSharedPointer<TreeObject> &module) const;

    // The message kept for a document without the module shape.
    static QString shapeMessage();

private:
    // How an element's "name" is taken: a type's only from a string; other names also from a
    // boolean, and those that repeat from type to type (fields, tables) as one shared copy.
    enum class NameRule { TypeName, LinkName, RepeatedName };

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
    ZefColumns readColumns(const boost::json::value *fields,
                                                 const Where &owner) const;
    ZefLinks readLinks(const boost::json::value *links,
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
    // For texts that repeat over a workspace (field types, names and descriptions,
    // link parents, pictures...): one shared copy per value instead of one each.
    void takeShared(const boost::json::value *value, const char *key, QString &out,
                    const Where &where) const;
    // Null when the element is not an object with a usable name; the skip is reported.
    const boost::json::object *namedObject(const boost::json::value &element, QString &name,
                                           NameRule rule, const Where &owner,
                                           const char *elementKind, std::size_t index) const;

    void report(const QString &message) const;
    void reportRejected(const Where &where, const char *key) const;

    QString m_file;
    QList<ReadProblem> *m_problems;
    std::unique_ptr<TextInterner> m_ownTexts;
    TextInterner *m_texts;
};
