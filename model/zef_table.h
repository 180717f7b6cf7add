// An additional table of a type: its description, continuity and fields.
#pragma once

#include "tree_object.h"

class ZefTable : public TreeObject {
public:
    enum Property { Description, Continuous, PropertyCount };

    struct Properties {
        QString description;
        bool continuous = false;

        void appendTo(QList<QVariant> &out) const;
    };

    explicit ZefTable(const QString &name);
    ~ZefTable() override;

    int kind() const override;
    void columns(ZefColumns &out) const override;
    QSharedPointer<collinkTableModel> fieldsModel() const override;
    void loadedProperties(QList<QVariant> &out) const override;
    void properties(QList<QVariant> &out) const override;
    void setProperty(int index, const QVariant &value) override;
    void write(JsonWriter &writer, QStringList &warnings) override;
    void revert() override;
    void restoreEdits(const Edits &edits) override;
    void markWritten() override;
    bool differsFromFile() const override;

    // Fills the loaded and current copies as read from a module file.
    void load(const Properties &loaded, const ZefColumns &columns);

private:
    void updateIcon();
    void synchronise();

    Properties m_loaded;
    Properties m_current;
    Properties m_written;
    ZefColumns m_columns;
    // The fields as the table's file holds them, for a revert after a write without a save.
    ZefColumns m_writtenColumns;
    // Built from the columns on first use and dropped on revert.
    mutable QSharedPointer<collinkTableModel> m_fieldsModel;
};
