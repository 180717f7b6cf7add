// Base node of the definition tree: ownership, parent links, change flag and the node interface.
#pragma once

#include "zef_column.h"
#include "zef_link.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWeakPointer>

class JsonWriter;
class ZefMetaDataNew;
class TreeObject;
class collinkTableModel;

// A vector for the same reason as ZefColumns: no heap cell per child.
using TreeObjects = QVector<QSharedPointer<TreeObject>>;

class TreeObject : public QEnableSharedFromThis<TreeObject> {
public:
    enum Kind {
        RootKind = 0,
        ModuleKind = 1,
        TypeKind = 2,
        TableKind = 5,
        ChainFileKind = 7,
        ChainKind = 8
    };

    explicit TreeObject(const QString &name);
    virtual ~TreeObject();
    TreeObject(const TreeObject &) = delete;
    TreeObject &operator=(const TreeObject &) = delete;

    virtual int kind() const = 0;
    virtual QString name() const;
    virtual void columns(ZefColumns &out) const;
    virtual void links(ZefLinks &out) const;
    virtual QSharedPointer<collinkTableModel> fieldsModel() const;
    virtual QSharedPointer<collinkTableModel> linksModel() const;
    virtual QSharedPointer<ZefMetaDataNew> metaData() const;
    virtual bool isSlave() const;
    virtual void loadedProperties(QList<QVariant> &out) const;
    virtual void properties(QList<QVariant> &out) const;
    virtual void setProperty(int index, const QVariant &value);
    virtual bool save(QStringList &warnings);
    // Writes the node's object as its file holds it; synchronises the node with its models first.
    virtual void write(JsonWriter &writer, QStringList &warnings);
    // Drops unsaved edits; a node that still differs from its file afterwards keeps its mark.
    virtual void revert();
    // What a revert drops: kept by the step that reverts, so that the revert can be taken back.
    struct Edits {
        QList<QVariant> properties;
        QSharedPointer<collinkTableModel> fields;
        QSharedPointer<collinkTableModel> links;
    };
    Edits edits() const;
    virtual void restoreEdits(const Edits &edits);
    // Records the node and its children as their file now holds them.
    virtual void markWritten();
    // True while the node is not in its file as it is now: never written, renamed or edited.
    virtual bool differsFromFile() const;
    virtual void resolveLinks();
    virtual QString picture() const;

    void appendChild(const QSharedPointer<TreeObject> &child);
    // Puts child at row (clamped to the children), as a node taken out goes back to its place.
    void insertChild(int row, const QSharedPointer<TreeObject> &child);
    bool removeChild(int row);
    // True while this node or an ancestor was taken out of its parent and not put back: an undo
    // step may keep it alive, yet links to it count as gone.
    bool isRemoved() const;
    QSharedPointer<TreeObject> child(int row) const;
    int childCount() const;
    // Stands for every kind in the look-ups by name.
    static constexpr int AnyKind = -1;
    // The first child of kind named name; null when there is none.
    QSharedPointer<TreeObject> childNamed(const QString &name, int kind = AnyKind) const;
    // The children of kind by name, the first where two share a name: for many look-ups under
    // one node without a walk over its children for each.
    QHash<QString, QSharedPointer<TreeObject>> childrenByName(int kind = AnyKind) const;
    QSharedPointer<TreeObject> parent() const;
    int row() const;

    bool isChanged() const;
    void setChanged(bool changed);

    bool setData(int column, const QVariant &value);
    // The name the node has in its file; empty while it was never read from or written to one.
    const QString &writtenName() const;
    QPixmap icon() const;

    // How a node travels through models and signals.
    static QVariant toVariant(const QWeakPointer<TreeObject> &node);
    static QWeakPointer<TreeObject> fromVariant(const QVariant &value);
    // The node made strong when it still lives in its tree; null otherwise.
    static QSharedPointer<TreeObject> liveNode(const QWeakPointer<TreeObject> &node);

protected:
    // Icons are decoded on first display through the shared cache, so loading
    // a large workspace decodes nothing and each picture is decoded once.
    void setIconResource(const QString &resourcePath);
    void setIconPicture(const QString &pictureName);
    // Records the current name as the one the node's file holds.
    void recordWrittenName();

private:
    enum class IconSource { None, Resource, Picture };

    QString m_name;
    QString m_writtenName;
    QWeakPointer<TreeObject> m_parent;
    TreeObjects m_children;
    bool m_changed = false;
    bool m_removed = false;
    IconSource m_iconSource = IconSource::None;
    QString m_iconName;
};

Q_DECLARE_METATYPE(QWeakPointer<TreeObject>)
