// One node of a metadata tree: column values, kind code, colour and owned children.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class MetaTreeItem {
public:
    // Values of the container marker that ZefMetaModel gives its items.
    enum ContainerMarker { OrdinaryMember = 0, ArrayMember = 1, ArrayElement = 2 };

    explicit MetaTreeItem(const QVector<QVariant> &data, MetaTreeItem *parent = nullptr);
    ~MetaTreeItem();
    MetaTreeItem(const MetaTreeItem &) = delete;
    MetaTreeItem &operator=(const MetaTreeItem &) = delete;

    MetaTreeItem *child(int number) const;
    MetaTreeItem *parent() const { return m_parent; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    int columnCount() const { return m_data.size(); }
    int childNumber() const;

    QVariant data(int column) const;
    bool setData(int column, const QVariant &value);
    bool insertChildren(int position, int count, int columns);
    bool removeChildren(int position, int count);
    // Moves every child of donor, in order, to the end of this item's children.
    void appendChildrenOf(MetaTreeItem &donor);

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    int containerMarker() const { return m_containerMarker; }
    void setContainerMarker(int marker) { m_containerMarker = marker; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    // Ancestor names below the root, each followed by ".fields.", then the own name.
    QString nodePath() const;

private:
    int m_containerMarker = OrdinaryMember;
    int m_kind = 0;
    QColor m_backgroundColor;
    QVector<QVariant> m_data;
    std::vector<std::unique_ptr<MetaTreeItem>> m_children;
    MetaTreeItem *m_parent;
};
