// An additional table of a type: its description, continuity and fields.
#include "zef_table.h"

#include "collink_table_model.h"
#include "json_writer.h"
#include "zef_column.h"

void ZefTable::Properties::appendTo(QList<QVariant> &out) const {
    out << description << continuous;
}

ZefTable::ZefTable(const QString &name) : TreeObject(name) {
    updateIcon();
}

ZefTable::~ZefTable() = default;

int ZefTable::kind() const {
    return TableKind;
}

void ZefTable::columns(ZefColumns &out) const {
    out = m_columns;
}

// Built on first request and cached. load and revert drop it, so the next request builds it from
// the current columns.
QSharedPointer<collinkTableModel> ZefTable::fieldsModel() const {
    if (!m_fieldsModel)
        m_fieldsModel.reset(new collinkTableModel(*this, collinkTableModel::FieldsMode));
    return m_fieldsModel;
}

void ZefTable::loadedProperties(QList<QVariant> &out) const {
    m_loaded.appendTo(out);
}

void ZefTable::properties(QList<QVariant> &out) const {
    m_current.appendTo(out);
}

// Any other index is ignored. Only continuity changes the icon.
void ZefTable::setProperty(int index, const QVariant &value) {
    if (index == Description) {
        m_current.description = value.toString();
    } else if (index == Continuous) {
        m_current.continuous = value.toBool();
        updateIcon();
    }
}

// The loaded, current and written values start equal. The cached model is dropped so it cannot
// show the previous columns.
void ZefTable::load(const Properties &loaded, const ZefColumns &columns) {
    m_loaded = loaded;
    m_current = loaded;
    m_written = loaded;
    recordWrittenName();
    m_columns = columns;
    m_writtenColumns = columns;
    m_fieldsModel.reset();
    updateIcon();
}

void ZefTable::restoreEdits(const Edits &edits) {
    TreeObject::restoreEdits(edits);
    // The fields model saved with the edits comes back along with them.
    m_fieldsModel = edits.fields;
}

void ZefTable::revert() {
    m_fieldsModel.reset();
    // Back to what the file holds: the values of the last load would undo a save.
    m_current = m_written;
    m_columns = m_writtenColumns;
    updateIcon();
    // The flag is cleared, then set again only if differsFromFile still finds a difference from
    // the file.
    setChanged(false);
    if (differsFromFile())
        setChanged(true);
}

// Takes the current values as the file's content, for later reverts and differsFromFile checks.
void ZefTable::markWritten() {
    m_written = m_current;
    m_writtenColumns = m_columns;
    TreeObject::markWritten();
}

bool ZefTable::differsFromFile() const {
    // Columns are not compared. Only the base check, the description and continuity count.
    return TreeObject::differsFromFile() || m_current.description != m_written.description ||
           m_current.continuous != m_written.continuous;
}

void ZefTable::updateIcon() {
    setIconResource(m_current.continuous ? QStringLiteral(":/img/continuousTable.png")
                                         : QStringLiteral(":/img/table.png"));
}

void ZefTable::synchronise() {
    // Takes the columns from the fields model over the current ones, and write calls this first,
    // so edits in the table reach the file.
    m_columns = collinkTableModel::columnsToWrite(m_fieldsModel.data(), m_columns);
    setChanged(false);
}

void ZefTable::write(JsonWriter &writer, QStringList &) {
    synchronise();
    writer.beginObject();
    writer.member("name", name());
    // The settings panel edits the description, so it must survive a save.
    writer.member("description", m_current.description);
    writer.member("continuous", m_current.continuous);
    // With no columns, the fields key is left out.
    if (!m_columns.isEmpty()) {
        writer.key("fields");
        ZefColumn::writeArray(writer, m_columns);
    }
    writer.endObject();
}
