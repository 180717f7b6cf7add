// A zef type: its properties, fields, links, metadata and additional tables.
#pragma once

#include "tree_object.h"

#include <climits>

class TypeNameIndex;

class ZefType : public TreeObject {
public:
    // Indexes of the properties as exchanged through properties() and setProperty().
    enum Property {
        Description,
        Picture,
        Prototypes,
        Replicable,
        MaxCountElements,
        MaxCountChildren,
        PlatformType,
        State,
        StatesMode,
        Slave,
        Disabled,
        SortPriority,
        PropertyCount
    };

    struct Properties {
        QString description;
        QString picture;
        QString prototypes;
        bool replicable = false;
        int maxCountElements = -1;
        int maxCountChildren = -1;
        QString platformType;
        bool state = false;
        QString statesMode;
        bool slave = false;
        bool disabled = false;
        int sortPriority = INT_MAX;

        void appendTo(QList<QVariant> &out) const;
        bool operator==(const Properties &other) const;
        bool operator!=(const Properties &other) const { return !(*this == other); }
    };

    explicit ZefType(const QString &name);
    ~ZefType() override;

    int kind() const override;
    void columns(ZefColumns &out) const override;
    void links(ZefLinks &out) const override;
    QSharedPointer<collinkTableModel> fieldsModel() const override;
    QSharedPointer<collinkTableModel> linksModel() const override;
    QSharedPointer<ZefMetaDataNew> metaData() const override;
    bool isSlave() const override;
    void loadedProperties(QList<QVariant> &out) const override;
    void properties(QList<QVariant> &out) const override;
    void setProperty(int index, const QVariant &value) override;
    void write(JsonWriter &writer, QStringList &warnings) override;
    void revert() override;
    void restoreEdits(const Edits &edits) override;
    void markWritten() override;
    bool differsFromFile() const override;
    // Resolves against the type's own tree; the root resolves all types through one index.
    void resolveLinks() override;
    QString picture() const override;

    void resolveLinks(const TypeNameIndex &index);
    // Fills the loaded and current copies as read from a module file.
    void load(const Properties &loaded, const ZefColumns &columns,
              const ZefLinks &links);
    // Becomes the type that other holds, read afresh from its file: name, properties, fields,
    // links, metadata and tables; other is left without tables.
    void takeContentOf(ZefType &other);
    const Properties &currentProperties() const;
    // Translations of "Type" and "Value", the headers of the metadata views.
    QStringList metaHeaderLabels() const;

private:
    void synchronise();
    // The "links" member, left out when no link is written; warnings name each adjusted or
    // dropped link.
    void writeLinks(JsonWriter &writer, QStringList &warnings) const;

    Properties m_loaded;
    Properties m_current;
    Properties m_written;
    ZefColumns m_columns;
    ZefLinks m_links;
    // The lists as the type's file holds them: a write without a save (the bytes a save would
    // write) synchronises m_columns and m_links, and a revert must still find the file's lists.
    ZefColumns m_writtenColumns;
    ZefLinks m_writtenLinks;
    // Built from the lists on first use and dropped on revert, so that an
    // untouched type of a large workspace costs no model at all.
    mutable QSharedPointer<collinkTableModel> m_fieldsModel;
    mutable QSharedPointer<collinkTableModel> m_linksModel;
    QSharedPointer<ZefMetaDataNew> m_metaData;
};
