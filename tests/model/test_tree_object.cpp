// Definition tree nodes: tree rules, change flags, properties, icons, link resolution,
// synchronising and reverting.
#include "model_test_support.h"

#include "model/collink_table_model.h"
#include "model/icon_cache.h"
#include "model/zef_column.h"
#include "model/zef_files.h"
#include "model/zef_link.h"
#include "model/zef_meta_data_new.h"
#include "model/zef_table.h"

#include "resources/zef_resources.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ModelTestSupport;

// Qt Test runs each private slot below as a test function; a slot ending in _data fills rows that
// the slot of the same name reads with QFETCH, so that slot runs once per row.
class TestTreeObject : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test function.
    void initTestCase();
    // Runs after every test function and after every data row. Several tests append modules to the
    // ZefFiles::instance() root, which outlives a single test. The rows test, for example, expects
    // its first two appended modules at rows 0 and 1.
    void cleanup();

    void removeChildOutsideRange_data();
    void removeChildOutsideRange();
    void rows();
    void childrenLookedUpByName_data();
    void childrenLookedUpByName();
    void renameOnlyColumnZero();
    void changeFlagRunsUpAndDown();
    void weakPointerVariant();
    void typeIcons();
    void tableIconFollowsContinuous();
    void setPropertyConversions();
    void resolveLinks();
    void linkToATypeTakenOutComesBackWithIt_data();
    void linkToATypeTakenOutComesBackWithIt();
    void synchroniseFromModels();
    void revertDropsEdits();
    void revertAfterAWriteWithoutSave();
    void revertKeepsMarkWhileNodeDiffersFromFile_data();
    void revertKeepsMarkWhileNodeDiffersFromFile();

private:
    // Holds ship.png for as long as the test object lives, so IconCache can still read it in
    // typeIcons and revertDropsEdits.
    QTemporaryDir m_pictures;
};

void TestTreeObject::initTestCase() {
    // Done before any test asks IconCache for a :/img/ resource.
    initZefResources();
    QVERIFY(m_pictures.isValid());
    // A 10 by 40 picture, not square; typeIcons still expects the type icon made from it to be 24
    // by 24, and blue at its centre.
    QImage picture(10, 40, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(m_pictures.filePath(QStringLiteral("ship.png"))));
    IconCache::instance().setPictureDirectory(m_pictures.path());
}

void TestTreeObject::cleanup() {
    clearRoot();
}

// The module built in the test has one child, so row 0 is the only valid row. Rows -1 and 1 (the
// child count) are the two edges just outside the range.
void TestTreeObject::removeChildOutsideRange_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("minus one") << -1;
    QTest::newRow("child count") << 1;
}

void TestTreeObject::removeChildOutsideRange() {
    QFETCH(int, row);
    auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_a.zef"));
    module->appendChild(QSharedPointer<ZefType>::create(QStringLiteral("t")));
    // An out-of-range row is still reported as success. The assertions that follow check that
    // nothing was removed and that child() gives a null pointer for that row.
    QVERIFY(module->removeChild(row));
    QCOMPARE(module->childCount(), 1);
    QVERIFY(module->child(row).isNull());
}

// The root reports row 0 and no parent. After row 0 is removed, the second module moves up to row
// 0.
void TestTreeObject::rows() {
    const auto root = ZefFiles::instance();
    QCOMPARE(root->row(), 0);
    QVERIFY(root->parent().isNull());
    auto first = QSharedPointer<ZefModule>::create(QStringLiteral("module_a.zef"));
    auto second = QSharedPointer<ZefModule>::create(QStringLiteral("module_b.zef"));
    root->appendChild(first);
    root->appendChild(second);
    QCOMPARE(second->row(), 1);
    QCOMPARE(second->parent(), root.staticCast<TreeObject>());
    root->removeChild(0);
    QCOMPARE(second->row(), 0);
    // A node its parent no longer lists.
    QCOMPARE(first->row(), -1);
}

// The test builds three tables under one type: "same" at row 0, "same" at row 1 and "other" at row
// 2. A duplicate name resolves to the first match, row 0. Filtering by TypeKind excludes every
// table, so that row expects -1.
void TestTreeObject::childrenLookedUpByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // The child's row under the type; -1 for none.
    QTest::addColumn<int>("row");
    QTest::newRow("any kind, the first of two")
        << QStringLiteral("same") << int(TreeObject::AnyKind) << 0;
    QTest::newRow("of a kind") << QStringLiteral("same") << int(TreeObject::TableKind) << 0;
    QTest::newRow("of another kind") << QStringLiteral("same") << int(TreeObject::TypeKind) << -1;
    QTest::newRow("the second name") << QStringLiteral("other") << int(TreeObject::AnyKind) << 2;
    QTest::newRow("no such name") << QStringLiteral("none") << int(TreeObject::AnyKind) << -1;
}

void TestTreeObject::childrenLookedUpByName() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, row);
    auto type = QSharedPointer<ZefType>::create(QStringLiteral("t"));
    for (const char *table : {"same", "same", "other"})
        type->appendChild(QSharedPointer<ZefTable>::create(QString::fromLatin1(table)));
    // A row of -1 stands for no match, which is a null pointer; any other row is the child the
    // lookup must return.
    const auto expected = row < 0 ? QSharedPointer<TreeObject>() : type->child(row);
    QCOMPARE(type->childNamed(name, kind), expected);
    // The map's value() gives a null pointer for an absent name, so both lookups agree in the
    // "none" row. For the duplicate "same", the map must hold the row 0 table, not the later one.
    QCOMPARE(type->childrenByName(kind).value(name), expected);
}

// Only column 0 renames. setData on column 1 returns false and leaves both the name and the change
// flag as they were. A rename through column 0 marks the type and also its parent module.
void TestTreeObject::renameOnlyColumnZero() {
    auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_a.zef"));
    auto type = QSharedPointer<ZefType>::create(QStringLiteral("t"));
    module->appendChild(type);
    QVERIFY(!type->setData(1, QStringLiteral("u")));
    QCOMPARE(type->name(), QStringLiteral("t"));
    QVERIFY(!type->isChanged());
    QVERIFY(type->setData(0, QStringLiteral("u")));
    QCOMPARE(type->name(), QStringLiteral("u"));
    QVERIFY(type->isChanged());
    QVERIFY(module->isChanged());
}

// Marking the table propagates upward through type, module and root. Clearing the module
// propagates downward to type and table, but leaves the root marked.
void TestTreeObject::changeFlagRunsUpAndDown() {
    const auto root = ZefFiles::instance();
    const auto module =
        moduleFromJson(R"({"module":{"type":[{"name":"t","additional_tables":[{"name":"x"}]}]}})");
    root->appendChild(module);
    const auto type = module->child(0);
    const auto table = type->child(0);
    table->setChanged(true);
    QVERIFY(type->isChanged());
    QVERIFY(module->isChanged());
    QVERIFY(root->isChanged());
    module->setChanged(false);
    QVERIFY(!type->isChanged());
    QVERIFY(!table->isChanged());
    QVERIFY(root->isChanged());
}

// toVariant wraps the node in a QWeakPointer<TreeObject>, so the variant does not own it.
// fromVariant gives a null pointer for a variant holding another type, and for an empty variant.
void TestTreeObject::weakPointerVariant() {
    auto type = QSharedPointer<ZefType>::create(QStringLiteral("t")).staticCast<TreeObject>();
    const QVariant carried = TreeObject::toVariant(type);
    QCOMPARE(QByteArray(carried.typeName()), QByteArray("QWeakPointer<TreeObject>"));
    QCOMPARE(TreeObject::fromVariant(carried).toStrongRef(), type);
    QVERIFY(TreeObject::fromVariant(QVariant(5)).isNull());
    QVERIFY(TreeObject::fromVariant(QVariant()).isNull());
}

// The cacheKey comparisons check that the same pixmap is shared, not just that an equal-looking
// one is returned. A type with no picture and a type whose picture file does not exist both get
// the 24 by 24 not_found resource.
void TestTreeObject::typeIcons() {
    const QPixmap notFound = IconCache::instance().resource(QStringLiteral(":/img/not_found.png"));
    QVERIFY(!notFound.isNull());
    QCOMPARE(notFound.size(), QSize(24, 24));

    auto fresh = QSharedPointer<ZefType>::create(QStringLiteral("t"));
    QCOMPARE(fresh->icon().cacheKey(), notFound.cacheKey());
    const auto missing = typeFromJson(R"({"name":"m","picture":"missing.png"})");
    QCOMPARE(missing->icon().cacheKey(), notFound.cacheKey());

    // Setting the Picture property makes the very next icon() call use the new file.
    missing->setProperty(ZefType::Picture, QStringLiteral("ship.png"));
    const QPixmap ship = missing->icon();
    QCOMPARE(ship.size(), QSize(24, 24));
    QCOMPARE(ship.toImage().pixelColor(12, 12), QColor(Qt::blue));
    // One decoded picture for every type that shows it.
    const auto other = typeFromJson(R"({"name":"o","picture":"ship.png"})");
    QCOMPARE(other->icon().cacheKey(), ship.cacheKey());

    // Modules take the fixed module.png resource, whatever their content.
    auto module = QSharedPointer<ZefModule>::create(QStringLiteral("module_a.zef"));
    QCOMPARE(module->icon().cacheKey(),
             IconCache::instance().resource(QStringLiteral(":/img/module.png")).cacheKey());
    QVERIFY(!module->icon().isNull());
}

// The icon switches between table.png and continuousTable.png as Continuous is set, and switches
// back when it is cleared. The two resources are first checked to be different pixmaps, otherwise
// the comparisons would prove nothing.
void TestTreeObject::tableIconFollowsContinuous() {
    auto table = QSharedPointer<ZefTable>::create(QStringLiteral("x"));
    const QPixmap plain = IconCache::instance().resource(QStringLiteral(":/img/table.png"));
    const QPixmap continuous =
        IconCache::instance().resource(QStringLiteral(":/img/continuousTable.png"));
    QVERIFY(plain.cacheKey() != continuous.cacheKey());
    QCOMPARE(table->icon().cacheKey(), plain.cacheKey());
    table->setProperty(ZefTable::Continuous, true);
    QCOMPARE(table->icon().cacheKey(), continuous.cacheKey());
    table->setProperty(ZefTable::Continuous, false);
    QCOMPARE(table->icon().cacheKey(), plain.cacheKey());
}

// setProperty converts what it is given. "A;B;" is stored as "a;b;", the string "12" becomes the
// int 12, and 1 sets Slave. Index -1 and PropertyCount are both outside the property range and are
// ignored. Setting properties does not mark the type changed, and loadedProperties keeps the empty
// Prototypes it started with.
void TestTreeObject::setPropertyConversions() {
    auto type = QSharedPointer<ZefType>::create(QStringLiteral("t"));
    type->setProperty(ZefType::Prototypes, QStringLiteral("A;B;"));
    type->setProperty(ZefType::MaxCountElements, QStringLiteral("12"));
    type->setProperty(ZefType::Slave, 1);
    type->setProperty(-1, QStringLiteral("ignored"));
    type->setProperty(ZefType::PropertyCount, QStringLiteral("ignored"));
    QList<QVariant> values;
    type->properties(values);
    QCOMPARE(values.at(ZefType::Prototypes), QVariant(QStringLiteral("a;b;")));
    QCOMPARE(values.at(ZefType::MaxCountElements), QVariant(12));
    QVERIFY(type->isSlave());
    QVERIFY(!type->isChanged());
    QList<QVariant> loaded;
    type->loadedProperties(loaded);
    QCOMPARE(loaded.at(ZefType::Prototypes), QVariant(QString()));
}

// Type a links to "b" and to "nowhere". Two later modules each define a type b, and the link binds
// to the one in the first of them, root child 1. "nowhere" matches no type, so its target stays
// null and it is flagged unresolved.
void TestTreeObject::resolveLinks() {
    const auto root = ZefFiles::instance();
    root->appendChild(moduleFromJson(
        R"({"module":{"type":[{"name":"a","links":[{"name":"b"},{"name":"nowhere"}]}]}})"));
    root->appendChild(moduleFromJson(R"({"module":{"type":[{"name":"b"}]}})"));
    root->appendChild(moduleFromJson(R"({"module":{"type":[{"name":"b"}]}})"));
    root->resolveLinks();
    ZefLinks links;
    root->child(0)->child(0)->links(links);
    QCOMPARE(links.at(0)->target(), root->child(1)->child(0));
    QVERIFY(links.at(1)->target().isNull());
    QVERIFY(links.at(1)->isUnresolved());
    // The links model shows the kept name, marked as missing.
    const auto model = root->child(0)->child(0)->linksModel();
    QCOMPARE(model->data(model->index(1, 0)).toString(), QStringLiteral("nowhere"));
    QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(),
             collinkTableModel::missingValueColor());
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("b"));

    // A renamed target gives the link its new name.
    root->child(1)->child(0)->setData(0, QStringLiteral("c"));
    QCOMPARE(links.at(0)->name(), QStringLiteral("c"));
}

void TestTreeObject::linkToATypeTakenOutComesBackWithIt_data() {
    // The rows decide whether the links model exists before the target is removed, or is first
    // built while the target is out.
    QTest::addColumn<bool>("modelFirst");
    QTest::newRow("links model shown before") << true;
    QTest::newRow("links model built while out") << false;
}

// An undo step keeps a deleted type alive: while it is out, links to it are left out of the file;
// put back in its place, the same links point at it again.
void TestTreeObject::linkToATypeTakenOutComesBackWithIt() {
    QFETCH(bool, modelFirst);
    const auto root = ZefFiles::instance();
    root->appendChild(moduleFromJson(
        R"({"module":{"type":[{"name":"a","links":[{"name":"b","parent":"true","count":1}]},)"
        R"({"name":"b"}]}})"));
    // Binds the link to b before anything is removed, so the JSON taken as "before" holds a
    // resolved link.
    root->resolveLinks();
    const auto module = root->child(0);
    const auto holder = module->child(0);
    const auto target = module->child(1);
    if (modelFirst)
        holder->linksModel();
    QStringList warnings;
    const boost::json::value before = writtenJson(holder, warnings);

    // Removing row 1 marks the target removed and makes liveNode false. The links model then shows
    // the "Select type" placeholder, and the written JSON has no "links" key.
    QVERIFY(module->removeChild(1));
    QVERIFY(target->isRemoved());
    QVERIFY(!TreeObject::liveNode(target));
    const auto links = holder->linksModel();
    QCOMPARE(links->data(links->index(0, 0)).toString(), QStringLiteral("Select type"));
    QVERIFY(!writtenJson(holder, warnings).as_object().contains("links"));

    // Putting the node back at row 1 is enough: the same links model shows "b" again and the
    // written JSON equals the first snapshot, with no call to resolveLinks.
    module->insertChild(1, target);
    QVERIFY(!target->isRemoved());
    QCOMPARE(target->row(), 1);
    QCOMPARE(links->data(links->index(0, 0)).toString(), QStringLiteral("b"));
    QCOMPARE(writtenJson(holder, warnings), before);
}

// The first setData names a new field "A". The second gives row 1 only a description, and the
// model then has three rows. Writing pulls the model into the type's columns. Only the named row
// becomes a column, stored lower-cased as "a", with type "integer" and nullable.
void TestTreeObject::synchroniseFromModels() {
    auto type = QSharedPointer<ZefType>::create(QStringLiteral("t"));
    const auto model = type->fieldsModel();
    QVERIFY(model->setData(model->index(0, 0), QStringLiteral("A")));
    QVERIFY(model->setData(model->index(1, collinkTableModel::DescriptionColumn),
                           QStringLiteral("no name")));
    QCOMPARE(model->rowCount(), 3);
    QStringList warnings;
    // The type is marked first, so the check after the write shows that writing clears the mark.
    type->setChanged(true);
    ModelTestSupport::writtenJson(type, warnings);
    QVERIFY(!type->isChanged());
    ZefColumns columns;
    type->columns(columns);
    QCOMPARE(columns.size(), 1);
    QCOMPARE(columns.at(0)->m_name, QStringLiteral("a"));
    QCOMPARE(columns.at(0)->m_type, QStringLiteral("integer"));
    QCOMPARE(columns.at(0)->m_isNull, true);

    // A metadata edit applied in the Meta tab is written, and becomes the value once the write
    // is taken as done: bytes made for a look (Pending changes) leave it pending.
    type->metaData()->setPendingEdit(boost::json::object{{"k", 1}});
    const auto written = ModelTestSupport::writtenJson(type, warnings);
    QCOMPARE(written.as_object().at("meta"), boost::json::value(boost::json::object{{"k", 1}}));
    // A write alone leaves the edit pending; only markWritten makes it the stored value.
    QVERIFY(type->metaData()->hasPendingEdit());
    type->markWritten();
    QVERIFY(!type->metaData()->hasPendingEdit());
    QCOMPARE(type->metaData()->value(), boost::json::value(boost::json::object{{"k", 1}}));
}

void TestTreeObject::revertDropsEdits() {
    const auto module =
        moduleFromJson(R"({"module":{"type":[{"name":"t","description":"old","picture":"ship.png",
        "fields":[{"name":"f","type":"string"}],"additional_tables":[{"name":"x","description":"td"}]}]}})");
    const auto type = module->child(0);
    const auto table = type->child(0);
    // Taken while the picture is ship.png. Switching to missing.png below changes to the not-found
    // pixmap, so the keys differ.
    const qint64 loadedIcon = type->icon().cacheKey();
    const auto oldModel = type->fieldsModel();
    // Row 1 lies past the single loaded field "f", so this edit adds a second field to the old
    // model.
    oldModel->setData(oldModel->index(1, 0), QStringLiteral("g"));
    type->setProperty(ZefType::Description, QStringLiteral("new"));
    type->setProperty(ZefType::Picture, QStringLiteral("missing.png"));
    QVERIFY(type->icon().cacheKey() != loadedIcon);
    table->setProperty(ZefTable::Description, QStringLiteral("tnew"));
    table->setChanged(true);

    type->revert();
    QList<QVariant> values;
    type->properties(values);
    QCOMPARE(values.at(ZefType::Description), QVariant(QStringLiteral("old")));
    QCOMPARE(type->fieldsModel()->rowCount(), 2);
    // Revert builds a new fields model instead of editing the old one. Code that keeps a model
    // pointer must fetch fieldsModel() again afterwards.
    QVERIFY(type->fieldsModel() != oldModel);
    QVERIFY(!type->isChanged());
    QVERIFY(!table->isChanged());
    // The icon follows the picture back, or the tree would show a picture the type no longer has.
    QCOMPARE(type->icon().cacheKey(), loadedIcon);
    // Reverting a type reverts its tables, so that no cleared mark hides a table's edits.
    QList<QVariant> tableValues;
    table->properties(tableValues);
    QCOMPARE(tableValues.at(ZefTable::Description), QVariant(QStringLiteral("td")));
}

void TestTreeObject::revertAfterAWriteWithoutSave() {
    // The bytes a save would write are made by writing: the file is still what a revert goes to.
    const auto module = moduleFromJson(R"({"module":{"type":[{"name":"t",
        "fields":[{"name":"f","type":"string"}],
        "additional_tables":[{"name":"x","fields":[{"name":"c","type":"string"}]}]}]}})");
    const auto type = module->child(0);
    const auto table = type->child(0);
    QStringList warnings;
    // The type and its table each have one field, "c" in the table. Both are renamed below, so
    // revert must restore the fields of both nodes to match this snapshot.
    const auto loaded = ModelTestSupport::writtenJson(type, warnings);
    for (const auto &node : {type, table}) {
        const auto fields = node->fieldsModel();
        QVERIFY(fields->setData(fields->index(0, collinkTableModel::NameColumn),
                                QStringLiteral("renamed")));
    }
    QVERIFY(ModelTestSupport::writtenJson(type, warnings) != loaded);
    type->revert();
    QCOMPARE(ModelTestSupport::writtenJson(type, warnings), loaded);
}

// marked is the isChanged() value expected after revert. Loaded nodes whose edits can be undone
// come back unmarked. A type or table that was never saved, a rename, or a pending metadata edit
// leaves the type marked.
void TestTreeObject::revertKeepsMarkWhileNodeDiffersFromFile_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("marked");
    QTest::newRow("loaded, property edited") << "property" << false;
    QTest::newRow("loaded, table edited") << "table" << false;
    QTest::newRow("type never saved") << "new type" << true;
    QTest::newRow("table never saved") << "new table" << true;
    QTest::newRow("renamed") << "rename" << true;
    QTest::newRow("property saved, then edited") << "saved property" << false;
    QTest::newRow("metadata edit pending") << "metadata" << true;
}

void TestTreeObject::revertKeepsMarkWhileNodeDiffersFromFile() {
    QFETCH(QString, edit);
    QFETCH(bool, marked);
    const auto module = moduleFromJson(
        R"({"module":{"type":[{"name":"t","description":"old","additional_tables":[{"name":"x"}]}]}})");
    QSharedPointer<TreeObject> type = module->child(0);
    if (edit == QLatin1String("property")) {
        type->setProperty(ZefType::Description, QStringLiteral("new"));
    } else if (edit == QLatin1String("table")) {
        type->child(0)->setProperty(ZefTable::Description, QStringLiteral("new"));
    } else if (edit == QLatin1String("new type")) {
        type = QSharedPointer<ZefType>::create(QStringLiteral("u"));
        module->appendChild(type);
    } else if (edit == QLatin1String("new table")) {
        type->appendChild(QSharedPointer<ZefTable>::create(QStringLiteral("y")));
    } else if (edit == QLatin1String("rename")) {
        type->setData(0, QStringLiteral("u"));
    } else if (edit == QLatin1String("saved property")) {
        type->setProperty(ZefType::Description, QStringLiteral("saved"));
        // markWritten takes "saved" as what the file now holds, so the revert goes back to "saved"
        // rather than to the loaded "old".
        module->markWritten();
        type->setProperty(ZefType::Description, QStringLiteral("never saved"));
    } else if (edit == QLatin1String("metadata")) {
        type->metaData()->setPendingEdit(boost::json::object{{"a", 1}});
    }
    // Every row starts from a marked type; the assertion then shows which cases revert can clear.
    type->setChanged(true);

    type->revert();
    QCOMPARE(type->isChanged(), marked);
    // Restore goes back to what the file holds, never to the values before a save.
    if (edit == QLatin1String("saved property")) {
        QList<QVariant> values;
        type->properties(values);
        QCOMPARE(values.at(ZefType::Description), QVariant(QStringLiteral("saved")));
    }
    // The node that differs is the one that keeps its mark.
    const auto last = type->child(type->childCount() - 1);
    if (last)
        QCOMPARE(last->isChanged(), edit == QLatin1String("new table"));
}

QTEST_MAIN(TestTreeObject)
#include "test_tree_object.moc"
