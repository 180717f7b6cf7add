// The fields and links table model: input row, editing rules, duplicate warnings, removal and
// record forms.
#include "model_test_support.h"

#include "model/collink_table_model.h"
#include "model/user_warning.h"
#include "model/zef_column.h"
#include "model/zef_files.h"
#include "model/zef_link.h"
#include "model/zef_table.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace ModelTestSupport;

// Each slot runs between init and cleanup, so every test sees a fresh module of six types a, b, c,
// b2, c2, d, at child indexes 0 to 5, attached to the root with its links resolved.
class TestCollinkTableModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newModelHasInputRowOnly();
    void headers();
    void typingNameIntoInputRow();
    void duplicateNameWarns();
    void emptyValuesRefused_data();
    void emptyValuesRefused();
    void sizeCellRule_data();
    void sizeCellRule();
    void typeChangeKeepsOnlyASizeItHas_data();
    void typeChangeKeepsOnlyASizeItHas();
    void countCellRule_data();
    void countCellRule();
    void removeRows_data();
    void removeRows();
    void linkTargetChoice();
    void unresolvedLinkChosenAgain();
    void inputRowBecomesOrdinaryRow_data();
    void inputRowBecomesOrdinaryRow();
    void deletedTargetShowsSelectType();
    void rowsOfRecords();

private:
    // Attaches a QAbstractItemModelTester that reports through QtTest and keeps it in m_testers,
    // so the model is checked on every change until cleanup.
    QSharedPointer<collinkTableModel> testedModel(const QSharedPointer<collinkTableModel> &model);

    // Title and text of each user warning, collected by the handler that init installs.
    QList<QPair<QString, QString>> m_warnings;
    QList<QSharedPointer<QAbstractItemModelTester>> m_testers;
    QSharedPointer<ZefModule> m_module;
};

void TestCollinkTableModel::init() {
    // The handler captures this; cleanup sets an empty handler so that later warnings are not
    // recorded into a finished test.
    UserWarning::setHandler([this](const QString &title, const QString &text) {
        m_warnings.append({title, text});
    });
    // Type a has six fields, rows 0 to 5 (integer, string of length 20, nvarchar, varbinary, uuid,
    // binary), and four links, rows 0 to 3, to b, c, b2, c2, each with a different parent value.
    // Type d has nothing and serves for new rows.
    m_module = moduleFromJson(R"({"module":{"type":[
        {"name":"a","fields":[{"name":"id","type":"integer"},{"name":"s","type":"string","length":20},
                              {"name":"n","type":"nvarchar"},{"name":"v","type":"varbinary"},{"name":"u","type":"uuid"},
                              {"name":"b","type":"binary"}],
         "links":[{"name":"b","parent":"true","count":2},{"name":"c","parent":"false"},{"name":"b2","parent":"reference"},
                  {"name":"c2","parent":"slave"}]},
        {"name":"b"},{"name":"c"},{"name":"b2"},{"name":"c2"},{"name":"d"}]}})");
    ZefFiles::instance()->appendChild(m_module);
    // Links are resolved only after the module is in the root, so that targets point at b, c, b2
    // and c2; the target and "Select type" tests rely on this.
    ZefFiles::instance()->resolveLinks();
}

void TestCollinkTableModel::cleanup() {
    // Testers are dropped first because each holds a plain pointer to a model.
    m_testers.clear();
    m_module.reset();
    clearRoot();
    UserWarning::setHandler({});
    m_warnings.clear();
}

QSharedPointer<collinkTableModel>
TestCollinkTableModel::testedModel(const QSharedPointer<collinkTableModel> &model) {
    m_testers.append(QSharedPointer<QAbstractItemModelTester>::create(
        model.data(), QAbstractItemModelTester::FailureReportingMode::QtTest));
    return model;
}

void TestCollinkTableModel::newModelHasInputRowOnly() {
    // A table with no fields has only the input row: six columns, all null in EditRole except
    // isNULL, which starts as true.
    auto table = QSharedPointer<ZefTable>::create(QStringLiteral("x"));
    const auto model = testedModel(table->fieldsModel());
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->columnCount(), 6);
    for (int column = 0; column < 6; ++column) {
        const QVariant value = model->data(model->index(0, column), Qt::EditRole);
        if (column == collinkTableModel::IsNullColumn)
            QCOMPARE(value, QVariant(true));
        else
            QVERIFY2(value.isNull(), qPrintable(value.toString()));
    }
    QVERIFY(model->data(model->index(0, 0)).toString().isEmpty());
    QVERIFY(!model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
    QVERIFY(!model->data(model->index(0, 0), Qt::DecorationRole).isValid());
    QCOMPARE(model->rowCount(model->index(0, 0)), 0);

    // Type d has no links, so its links model also shows only the input row, with three columns.
    const auto links = testedModel(m_module->child(5)->linksModel());
    QCOMPARE(links->rowCount(), 1);
    QCOMPARE(links->columnCount(), 3);
    QVERIFY(!links->data(links->index(0, 0)).isValid());
}

void TestCollinkTableModel::headers() {
    const auto fields = m_module->child(0)->fieldsModel();
    QStringList texts;
    for (int section = 0; section < fields->columnCount(); ++section)
        texts << fields->headerData(section, Qt::Horizontal).toString();
    QCOMPARE(texts.join(QLatin1Char(',')),
             QStringLiteral("Name,Type,Field size,Description,isNULL,Default value"));
    const auto links = m_module->child(0)->linksModel();
    QCOMPARE(links->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Parent"));
    QVERIFY(!links->headerData(1, Qt::Vertical).isValid());
    QVERIFY(!links->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// Naming the input row turns it into a field: "ID" is stored as "id", the type defaults to integer
// and the size to 0, and a new input row is inserted at row 1.
void TestCollinkTableModel::typingNameIntoInputRow() {
    auto table = QSharedPointer<ZefTable>::create(QStringLiteral("x"));
    const auto model = testedModel(table->fieldsModel());
    QSignalSpy inserted(model.data(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model.data(), &QAbstractItemModel::dataChanged);
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("ID")));
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("id"));
    QCOMPARE(model->data(model->index(0, collinkTableModel::TypeColumn)).toString(),
             QStringLiteral("integer"));
    QCOMPARE(model->data(model->index(0, collinkTableModel::SizeColumn)), QVariant(0));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(inserted.count(), 1);
    // rowsInserted carries (parent, first, last); argument 1 is the first new row.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model->index(0, 0));
    QVERIFY(m_warnings.isEmpty());
    // The same value again changes nothing.
    QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("id")));
    QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("id"), Qt::DisplayRole));
}

// "Id" clashes with the existing "id", so the edit is refused with a warning and the input row
// stays empty, with no row added.
void TestCollinkTableModel::duplicateNameWarns() {
    const auto model = testedModel(m_module->child(0)->fieldsModel());
    const int inputRow = model->rowCount() - 1;
    QVERIFY(!model->setData(model->index(inputRow, 0), QStringLiteral("Id")));
    QCOMPARE(m_warnings.size(), 1);
    QCOMPARE(m_warnings.at(0).first, QStringLiteral("Wrong name"));
    QCOMPARE(m_warnings.at(0).second, QStringLiteral("Element already exists"));
    QCOMPARE(model->rowCount(), inputRow + 1);
    QVERIFY(model->data(model->index(inputRow, 0)).toString().isEmpty());
}

// Each row gives a column of field s, a value to set in it and whether setData accepts it.
void TestCollinkTableModel::emptyValuesRefused_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("clearing a description")
        << int(collinkTableModel::DescriptionColumn) << QVariant(QString()) << false;
    QTest::newRow("clearing a name") << 0 << QVariant(QStringLiteral("")) << false;
    QTest::newRow("unticking isNULL")
        << int(collinkTableModel::IsNullColumn) << QVariant(true) << true;
    QTest::newRow("size zero") << int(collinkTableModel::SizeColumn) << QVariant(0) << true;
}

// The description is set to "text" first so that clearing it is a real change, refused for being
// empty and not for being the same value.
void TestCollinkTableModel::emptyValuesRefused() {
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    const auto model = testedModel(m_module->child(0)->fieldsModel());
    // Row 1 ("s") holds description "" and isNULL false, size 20.
    QVERIFY(model->setData(model->index(1, collinkTableModel::DescriptionColumn),
                           QStringLiteral("text")));
    QCOMPARE(model->setData(model->index(1, column), value), accepted);
    if (accepted)
        QCOMPARE(model->data(model->index(1, column), Qt::EditRole), value);
}

// The size cell is editable only for string, nvarchar and varbinary; row numbers follow the
// fixture's field order.
void TestCollinkTableModel::sizeCellRule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("editable");
    QTest::newRow("integer") << 0 << false;
    QTest::newRow("string") << 1 << true;
    QTest::newRow("nvarchar") << 2 << true;
    QTest::newRow("varbinary") << 3 << true;
    QTest::newRow("uuid") << 4 << false;
    QTest::newRow("binary") << 5 << false;
}

void TestCollinkTableModel::sizeCellRule() {
    QFETCH(int, row);
    QFETCH(bool, editable);
    const auto model = testedModel(m_module->child(0)->fieldsModel());
    const QModelIndex size = model->index(row, collinkTableModel::SizeColumn);
    // A read-only size cell stays enabled and is painted dark grey, while the name cell is
    // editable in every row.
    QCOMPARE(model->flags(size).testFlag(Qt::ItemIsEditable), editable);
    QVERIFY(model->flags(size).testFlag(Qt::ItemIsEnabled));
    QCOMPARE(model->data(size, Qt::BackgroundRole).isValid(), !editable);
    if (!editable)
        QCOMPARE(model->data(size, Qt::BackgroundRole).value<QColor>(), QColor(Qt::darkGray));
    QVERIFY(model->flags(model->index(row, 0)).testFlag(Qt::ItemIsEditable));
}

// Each row gives the new type for field s and the size expected afterwards.
void TestCollinkTableModel::typeChangeKeepsOnlyASizeItHas_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");
    QTest::newRow("integer has none") << "integer" << 0;
    QTest::newRow("uuid has none") << "uuid" << 0;
    QTest::newRow("nvarchar has one") << "nvarchar" << 20;
}

// The string field s has the size 20; the edit and its size change are one row edit, which the
// undo history keeps as one step.
void TestCollinkTableModel::typeChangeKeepsOnlyASizeItHas() {
    QFETCH(QString, type);
    QFETCH(int, size);
    qRegisterMetaType<QVector<QVariant>>();
    const auto model = testedModel(m_module->child(0)->fieldsModel());
    QSignalSpy edits(model.data(), &collinkTableModel::signalRowEdited);
    QSignalSpy changes(model.data(), &QAbstractItemModel::dataChanged);
    QVERIFY(model->setData(model->index(1, collinkTableModel::TypeColumn), type));
    QCOMPARE(model->index(1, collinkTableModel::SizeColumn).data(), QVariant(size));
    QCOMPARE(edits.size(), 1);
    // The row carried by signalRowEdited still has size 20 even where the size becomes 0, so it
    // holds the row as it was before the edit.
    QCOMPARE(edits.first().at(1).value<QVector<QVariant>>().at(collinkTableModel::SizeColumn),
             QVariant(20));
    // The view repaints the size it shows.
    bool sizeAnnounced = false;
    // dataChanged carries (topLeft, bottomRight); a range that spans the size column counts as
    // announcing it. That is expected only when the size was reset to 0, not when 20 is kept.
    for (const QList<QVariant> &change : qAsConst(changes)) {
        const auto first = change.at(0).toModelIndex();
        const auto last = change.at(1).toModelIndex();
        sizeAnnounced |= first.column() <= collinkTableModel::SizeColumn &&
                         last.column() >= collinkTableModel::SizeColumn;
    }
    QCOMPARE(sizeAnnounced, size == 0);
}

// Only the link whose parent is "true" (row 0) has an editable count; the other parent values and
// the input row (row 4) do not.
void TestCollinkTableModel::countCellRule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("editable");
    QTest::newRow("true") << 0 << true;
    QTest::newRow("false") << 1 << false;
    QTest::newRow("reference") << 2 << false;
    QTest::newRow("slave") << 3 << false;
    QTest::newRow("input row") << 4 << false;
}

void TestCollinkTableModel::countCellRule() {
    QFETCH(int, row);
    QFETCH(bool, editable);
    const auto model = testedModel(m_module->child(0)->linksModel());
    QCOMPARE(model->flags(model->index(row, collinkTableModel::CountColumn))
                 .testFlag(Qt::ItemIsEditable),
             editable);
}

// Type a's fields model has seven rows: fields 0 to 5 and the input row 6. The input row, a range
// touching it, a negative row and a zero count are all refused.
void TestCollinkTableModel::removeRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::newRow("first row") << 0 << 1 << true;
    QTest::newRow("last ordinary row") << 5 << 1 << true;
    QTest::newRow("input row") << 6 << 1 << false;
    QTest::newRow("range reaching the input row") << 5 << 2 << false;
    QTest::newRow("negative row") << -1 << 1 << false;
    QTest::newRow("zero count") << 0 << 0 << false;
}

void TestCollinkTableModel::removeRows() {
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, removed);
    const auto model = testedModel(m_module->child(0)->fieldsModel());
    QSignalSpy changed(model.data(), &QAbstractItemModel::dataChanged);
    const int before = model->rowCount();
    // The name of the row after the removed one, clamped into range: removing row 0 records "s"
    // from row 1, which must then move up to row 0. For row 5 it is the empty input row.
    const QString following =
        model->data(model->index(qBound(0, row + 1, before - 1), 0)).toString();
    QCOMPARE(model->removeRows(row, count), removed);
    QCOMPARE(model->rowCount(), removed ? before - count : before);
    // A successful removal emits exactly one dataChanged; a refused one emits none.
    QCOMPARE(changed.count(), removed ? 1 : 0);
    if (removed)
        QCOMPARE(model->data(model->index(row, 0)).toString(), following);
}

void TestCollinkTableModel::linkTargetChoice() {
    const auto model = testedModel(m_module->child(0)->linksModel());
    // Links rows 0 to 3 target b, c, b2 and c2, and row 4 is the input row.
    const int inputRow = model->rowCount() - 1;
    // Choosing again the row's own target is refused silently.
    QVERIFY(!model->setData(model->index(0, 0), QStringLiteral("b")));
    QVERIFY(m_warnings.isEmpty());
    // A type already linked in another row warns.
    QVERIFY(!model->setData(model->index(inputRow, 0), QStringLiteral("c")));
    QCOMPARE(m_warnings.size(), 1);
    // d is not linked yet, so it is accepted and a new input row follows.
    QVERIFY(model->setData(model->index(inputRow, 0), QStringLiteral("d")));
    QCOMPARE(model->rowCount(), inputRow + 2);
    // The new row's EditRole value converts to no TreeObject yet still reads as the name "d".
    QCOMPARE(
        TreeObject::fromVariant(model->data(model->index(inputRow, 0), Qt::EditRole)).toStrongRef(),
        QSharedPointer<TreeObject>());
    QCOMPARE(model->data(model->index(inputRow, 0), Qt::EditRole).toString(), QStringLiteral("d"));
    QVERIFY(model->setData(model->index(inputRow, collinkTableModel::ParentColumn),
                           QStringLiteral("true")));
    // Parent "true" makes the count editable, as in countCellRule, so 4 is accepted.
    QVERIFY(model->setData(model->index(inputRow, collinkTableModel::CountColumn), 4));

    QStringList warnings;
    // The written JSON is discarded; the link list is read after the write.
    ModelTestSupport::writtenJson(m_module->child(0), warnings);
    ZefLinks links;
    m_module->child(0)->links(links);
    QCOMPARE(links.size(), 5);
    QCOMPARE(links.at(4)->name(), QStringLiteral("d"));
    QCOMPARE(links.at(4)->target(), m_module->child(5));
    QCOMPARE(links.at(4)->count(), 4);
}

void TestCollinkTableModel::unresolvedLinkChosenAgain() {
    // Opening and closing the Type editor on a link whose type was never found
    // commits the name it shows; that is no edit.
    const auto type = typeFromJson(R"({"name":"a","links":[{"name":"missing","parent":"true"}]})");
    const auto model = testedModel(type->linksModel());
    QSignalSpy changed(model.data(), &QAbstractItemModel::dataChanged);
    // The editor hands back the row's own EditRole value. It is refused without a dataChanged, the
    // row count stays at link plus input row, and the name still shows "missing".
    QVERIFY(!model->setData(model->index(0, 0), model->data(model->index(0, 0), Qt::EditRole)));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("missing"));
}

// For each mode, a non-name column of the input row is edited; shown is the placeholder text the
// nameless row then shows.
void TestCollinkTableModel::inputRowBecomesOrdinaryRow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("description of a new field")
        << int(collinkTableModel::FieldsMode) << int(collinkTableModel::DescriptionColumn)
        << QVariant(QStringLiteral("text")) << QStringLiteral("Input name");
    QTest::newRow("parent of a new link")
        << int(collinkTableModel::LinksMode) << int(collinkTableModel::ParentColumn)
        << QVariant(QStringLiteral("false")) << QStringLiteral("Select type");
}

// The former input row shows the missing-name text and colour: views must hear of it.
void TestCollinkTableModel::inputRowBecomesOrdinaryRow() {
    QFETCH(int, mode);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    // Type d has no fields or links, so row 0 is the input row in either mode.
    const auto type = m_module->child(5);
    const auto model = testedModel(mode == collinkTableModel::FieldsMode ? type->fieldsModel()
                                                                         : type->linksModel());
    QSignalSpy changed(model.data(), &QAbstractItemModel::dataChanged);
    // The edit turns the input row into an ordinary row without a name, so a new input row
    // appears, giving 2 rows.
    QVERIFY(model->setData(model->index(0, column), value));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0, 0)).toString(), shown);
    QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
             collinkTableModel::missingValueColor());
    bool nameAnnounced = false;
    for (const auto &signal : qAsConst(changed)) {
        const auto topLeft = signal.at(0).value<QModelIndex>();
        const auto bottomRight = signal.at(1).value<QModelIndex>();
        // Looks for any dataChanged range that covers row 0 and starts at column 0, the name cell.
        nameAnnounced |= topLeft.row() <= 0 && bottomRight.row() >= 0 && topLeft.column() == 0;
    }
    QVERIFY(nameAnnounced);
}

void TestCollinkTableModel::deletedTargetShowsSelectType() {
    const auto model = testedModel(m_module->child(0)->linksModel());
    // Removing child 1, type b, leaves link row 0 without a target: it shows "Select type" on a
    // translucent red background and has no EditRole value.
    m_module->removeChild(1);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Select type"));
    QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 0, 0, 70));
    QVERIFY(!model->data(model->index(0, 0), Qt::EditRole).isValid());
    QStringList warnings;
    ModelTestSupport::writtenJson(m_module->child(0), warnings);
    ZefLinks links;
    m_module->child(0)->links(links);
    // After the write, a holds 3 links, one fewer than the four it was read with.
    QCOMPARE(links.size(), 3);
}

void TestCollinkTableModel::rowsOfRecords() {
    ZefColumn column(QStringLiteral("f"));
    column.m_type = QStringLiteral("string");
    column.m_length = 5;
    column.m_description = QStringLiteral("d");
    column.m_isNull = true;
    column.m_defaultValue = QStringLiteral("v");
    // toRow orders a field as name, type, size, description, isNULL and default value, and fromRow
    // reads that order back unchanged.
    const auto row = column.toRow();
    QCOMPARE(row, (QVector<QVariant>{QStringLiteral("f"), QStringLiteral("string"), 5,
                                     QStringLiteral("d"), true, QStringLiteral("v")}));
    const auto back = ZefColumn::fromRow(row);
    QCOMPARE(back->toRow(), row);

    ZefLink unresolved(QStringLiteral("gone"));
    // A link without a target keeps its name in column 0, and fromRow rebuilds it from that name.
    QCOMPARE(unresolved.toRow().at(0), QVariant(QStringLiteral("gone")));
    QCOMPARE(ZefLink::fromRow(unresolved.toRow())->name(), QStringLiteral("gone"));
    // An empty name, or a null TreeObject in column 0, gives no link at all.
    QVERIFY(ZefLink::fromRow({QString(), QStringLiteral("true"), 1}).isNull());
    QVERIFY(ZefLink::fromRow({TreeObject::toVariant({}), QStringLiteral("true"), 1}).isNull());
}

QTEST_MAIN(TestCollinkTableModel)
#include "test_collink_table_model.moc"
