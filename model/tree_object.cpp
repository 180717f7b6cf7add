// Base node of the definition tree: ownership, parent links, change flag and the node interface.
#include "tree_object.h"

#include "icon_cache.h"
#include "json_writer.h"

#include <algorithm>

TreeObject::TreeObject(const QString &name) : m_name(name) {}

TreeObject::~TreeObject() = default;

QString TreeObject::name() const {
    return m_name;
}

// The base node has no columns, links, models, metadata or properties; kinds that have them
// override these.
void TreeObject::columns(ZefColumns &) const {}

void TreeObject::links(ZefLinks &) const {}

QSharedPointer<collinkTableModel> TreeObject::fieldsModel() const {
    return {};
}

QSharedPointer<collinkTableModel> TreeObject::linksModel() const {
    return {};
}

QSharedPointer<ZefMetaDataNew> TreeObject::metaData() const {
    return {};
}

bool TreeObject::isSlave() const {
    return false;
}

void TreeObject::loadedProperties(QList<QVariant> &) const {}

void TreeObject::properties(QList<QVariant> &) const {}

void TreeObject::setProperty(int, const QVariant &) {}

// The base node cannot save and writes JSON null in place of an object.
bool TreeObject::save(QStringList &) {
    return false;
}

void TreeObject::write(JsonWriter &writer, QStringList &) {
    writer.null();
}

void TreeObject::revert() {}

// The models are kept as shared pointers to the same models the node uses.
TreeObject::Edits TreeObject::edits() const {
    Edits kept;
    properties(kept.properties);
    kept.fields = fieldsModel();
    kept.links = linksModel();
    return kept;
}

// Only the properties are put back, by their index in the list; the fields and links kept in Edits
// are not used here.
void TreeObject::restoreEdits(const Edits &edits) {
    for (int index = 0; index < edits.properties.size(); ++index)
        setProperty(index, edits.properties.at(index));
}

// Recurses over the whole subtree.
void TreeObject::markWritten() {
    recordWrittenName();
    for (const auto &childNode : qAsConst(m_children))
        childNode->markWritten();
}

// Covers only never written and renamed; kinds with edits of their own extend this.
bool TreeObject::differsFromFile() const {
    return m_writtenName.isEmpty() || m_writtenName != m_name;
}

void TreeObject::resolveLinks() {}

QString TreeObject::picture() const {
    return {};
}

void TreeObject::appendChild(const QSharedPointer<TreeObject> &child) {
    insertChild(m_children.size(), child);
}

void TreeObject::insertChild(int row, const QSharedPointer<TreeObject> &child) {
    // Clearing m_removed makes a node put back by an undo step live again; the row is clamped, so
    // 10 with three children inserts at 3, and -1 inserts at 0.
    child->m_parent = sharedFromThis();
    child->m_removed = false;
    m_children.insert(qBound(0, row, m_children.size()), child);
}

// Returns true even for a row out of range, where nothing is taken out; the removed child keeps
// its parent link, so its row() then gives -1.
bool TreeObject::removeChild(int row) {
    if (row >= 0 && row < m_children.size())
        m_children.takeAt(row)->m_removed = true;
    return true;
}

// Walks up the ancestors, so a descendant of a removed node counts as removed though its own flag
// is false.
bool TreeObject::isRemoved() const {
    if (m_removed)
        return true;
    const auto parentNode = parent();
    return parentNode && parentNode->isRemoved();
}

// A row out of range gives null.
QSharedPointer<TreeObject> TreeObject::child(int row) const {
    return m_children.value(row);
}

int TreeObject::childCount() const {
    return m_children.size();
}

QSharedPointer<TreeObject> TreeObject::childNamed(const QString &name, int kind) const {
    // Searches in child order, so the first match is returned.
    const auto found = std::find_if(m_children.cbegin(), m_children.cend(), [&](const auto &child) {
        return (kind == AnyKind || child->kind() == kind) && child->name() == name;
    });
    return found == m_children.cend() ? QSharedPointer<TreeObject>() : *found;
}

QHash<QString, QSharedPointer<TreeObject>> TreeObject::childrenByName(int kind) const {
    QHash<QString, QSharedPointer<TreeObject>> children;
    children.reserve(m_children.size());
    // From the last, so that the first of a name is the one kept.
    for (auto it = m_children.crbegin(); it != m_children.crend(); ++it) {
        if (kind == AnyKind || (*it)->kind() == kind)
            children.insert((*it)->name(), *it);
    }
    return children;
}

QSharedPointer<TreeObject> TreeObject::parent() const {
    return m_parent.toStrongRef();
}

// A root gives 0; a node whose parent no longer lists it gives -1.
int TreeObject::row() const {
    const auto parentNode = parent();
    if (!parentNode)
        return 0;
    for (int i = 0; i < parentNode->m_children.size(); ++i) {
        if (parentNode->m_children.at(i).data() == this)
            return i;
    }
    return -1;
}

bool TreeObject::isChanged() const {
    return m_changed;
}

// Setting the flag reaches every ancestor up to the root; clearing it reaches every descendant but
// leaves the ancestors marked.
void TreeObject::setChanged(bool changed) {
    m_changed = changed;
    if (changed) {
        if (const auto parentNode = parent())
            parentNode->setChanged(true);
    } else {
        for (const auto &childNode : qAsConst(m_children))
            childNode->setChanged(false);
    }
}

// Only column 0, the name, can be set; the written name stays, so differsFromFile is true until
// the next markWritten.
bool TreeObject::setData(int column, const QVariant &value) {
    if (column != 0)
        return false;
    m_name = value.toString();
    setChanged(true);
    return true;
}

void TreeObject::recordWrittenName() {
    m_writtenName = m_name;
}

const QString &TreeObject::writtenName() const {
    return m_writtenName;
}

// Decoding is left to the shared cache; a node with no icon source gives a null pixmap.
QPixmap TreeObject::icon() const {
    switch (m_iconSource) {
    case IconSource::Resource:
        return IconCache::instance().resource(m_iconName);
    case IconSource::Picture:
        return IconCache::instance().picture(m_iconName);
    case IconSource::None:
        break;
    }
    return {};
}

void TreeObject::setIconResource(const QString &resourcePath) {
    m_iconSource = IconSource::Resource;
    m_iconName = resourcePath;
}

void TreeObject::setIconPicture(const QString &pictureName) {
    m_iconSource = IconSource::Picture;
    m_iconName = pictureName;
}

QVariant TreeObject::toVariant(const QWeakPointer<TreeObject> &node) {
    return QVariant::fromValue(node);
}

// A variant that holds no node pointer gives a null weak pointer.
QWeakPointer<TreeObject> TreeObject::fromVariant(const QVariant &value) {
    if (!value.canConvert<QWeakPointer<TreeObject>>())
        return {};
    return value.value<QWeakPointer<TreeObject>>();
}

// Null both when the node is gone and when it is removed yet kept alive, for example by an undo
// step.
QSharedPointer<TreeObject> TreeObject::liveNode(const QWeakPointer<TreeObject> &node) {
    auto strong = node.toStrongRef();
    if (strong && strong->isRemoved())
        return {};
    return strong;
}
