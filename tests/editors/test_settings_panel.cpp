// The settings panel over the fixture workspace: rows per node, edits through the real editors,
// change marks, the slave warning, help and the replacement of the settings model.
#include "tree_test_support.h"

#include "editors/zef_settings_panel.h"
#include "meta/meta_button_line_edit.h"
#include "meta/meta_multi_line_list_window.h"
#include "model/icon_cache.h"
#include "model/tree_object.h"
#include "model/user_warning.h"
#include "model/zef_type.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

#include <memory>

using namespace TreeTestSupport;

namespace {

// Tests ZefSettingsPanel on its own in a bare window, over a tree model loaded from the reset
// fixture workspace. For the index passed to slotFill, the panel fills a two-column ZefMetaModel
// with an Information and an Additional section, writes edits back to the tree node, and shows
// help for the current cell in a QTextEdit. init resets the workspace and builds a new tree model,
// view, help box and panel for every test; UserWarning messages are collected into m_warnings as
// "title|text". fill must come before the helpers that read m_panel->model(). It also replaces the
// model tester, because filling for another node replaces the settings model. Edits go through the
// real delegates: open an editor, type, press Return.
QStringList texts(std::initializer_list<const char *> items) {
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

class TestSettingsPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsOfTheSelectedNode_data();
    void rowsOfTheSelectedNode();
    void rowKindsOfAType();
    void sectionsAreGreyAndExpanded();
    void editReachesTheNodeAndMarksIt_data();
    void editReachesTheNodeAndMarksIt();
    void sameValueDoesNotMark();
    void slaveWarnsOnRealChangesOnly_data();
    void slaveWarnsOnRealChangesOnly();
    void pictureChangesTheTreeIcon();
    void continuousChangesTheTableIcon();
    void oneClickFlipsAFlag_data();
    void oneClickFlipsAFlag();
    void selectedValueReadsInAnInactiveWindow();
    void rowsWithoutPropertyLeaveTheNode();
    void labelsAndSectionsAreNotEdited_data();
    void labelsAndSectionsAreNotEdited();
    void openEditorDiesWithItsModel();
    void openListWindowDiesWithItsModel();
    void helpShowsTheCurrentCell_data();
    void helpShowsTheCurrentCell();
    void helpFollowsTheEditedCell();

private:
    // The tree index of a slash-separated path such as "module_orders.zef/order".
    QModelIndex at(const QString &path) const { return indexAt(*m_treeModel, path); }
    void fill(const QString &path);
    // The value cell of the row labelled label.
    QModelIndex valueOf(const QString &label) const;
    // "section" lines and indented "label = value" lines of the settings model.
    QStringList rows() const;
    // Opens the editor of the value cell labelled label. Returns the widget the view placed on
    // that cell, or null when the label is missing or the cell opened no widget.
    QWidget *openEditor(const QString &label);
    // Presses Return in the editor, or in its focus proxy when it has one, and flushes the queued
    // commit.
    void commit(QWidget *editor);
    // Opens the editor of the row labelled label, replaces its text and commits it.
    void typeInto(const QString &label, const QString &text);
    // The tree node behind a path; it stays valid after the settings model is refilled.
    QSharedPointer<TreeObject> node(const QString &path) const {
        return m_treeModel->node(at(path));
    }

    std::unique_ptr<ZefTreeModel> m_treeModel;
    // Owns the view, the help box and the panel as its children.
    std::unique_ptr<QWidget> m_window;
    QTreeView *m_view = nullptr;
    QTextEdit *m_help = nullptr;
    ZefSettingsPanel *m_panel = nullptr;
    // Re-created by each fill, because each fill may bring a new settings model.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QStringList m_warnings;
    // The picture directory for the whole run; picture names are stored relative to it.
    QTemporaryDir m_pictures;
};

void TestSettingsPanel::initTestCase() {
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    initZefResources();
    // The temporary installation and the picture directory are set once; init resets only the
    // workspace and the widgets.
    useTemporaryInstallation();
    QVERIFY(m_pictures.isValid());
    // A chosen image is then stored relative to this directory, e.g. "sub/blue.png".
    IconCache::instance().setPictureDirectory(m_pictures.path());
}

void TestSettingsPanel::init() {
    // Every test starts from the fixture workspace, so one test's edits never reach the next.
    resetWorkspace();
    m_treeModel = std::make_unique<ZefTreeModel>();
    m_treeModel->load();
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 500);
    auto *layout = new QHBoxLayout(m_window.get());
    m_view = new QTreeView(m_window.get());
    m_help = new QTextEdit(m_window.get());
    layout->addWidget(m_view);
    layout->addWidget(m_help);
    // The panel writes to m_treeModel, fills m_view and writes help into m_help.
    m_panel = new ZefSettingsPanel(m_treeModel.get(), m_view, m_help, m_window.get());
    m_warnings.clear();
    // Warnings are recorded instead of shown, so no message box blocks a test and the texts can be
    // compared.
    UserWarning::setHandler([this](const QString &title, const QString &text) {
        m_warnings << title + QLatin1Char('|') + text;
    });
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestSettingsPanel::cleanup() {
    // The handler captures this, so it is cleared before the test object's members go.
    UserWarning::setHandler({});
    // The tester watches the panel's model, which goes away with the window, and the panel refers
    // to the tree model, so they go in this order.
    m_tester.reset();
    m_window.reset();
    m_treeModel.reset();
    clearRoot();
}

void TestSettingsPanel::fill(const QString &path) {
    // An empty path fills the panel for no node at all, the "nothing" row of
    // rowsOfTheSelectedNode.
    const QModelIndex index = path.isEmpty() ? QModelIndex() : at(path);
    QVERIFY(path.isEmpty() || index.isValid());
    m_panel->slotFill(index);
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_panel->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Takes the first row with that label across all sections; invalid when no row has it. Additional
// rows have empty labels, so they cannot be told apart this way.
QModelIndex TestSettingsPanel::valueOf(const QString &label) const {
    const ZefMetaModel *model = m_panel->model();
    for (int section = 0; section < model->rowCount(); ++section) {
        const QModelIndex parent = model->index(section, 0);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            if (model->index(row, 0, parent).data().toString() == label)
                return model->index(row, 1, parent);
        }
    }
    return {};
}

// E.g. "Information", then "  Parent = module_orders.zef"; a row with empty label and value gives
// "   = ".
QStringList TestSettingsPanel::rows() const {
    const ZefMetaModel *model = m_panel->model();
    QStringList lines;
    for (int section = 0; section < model->rowCount(); ++section) {
        const QModelIndex parent = model->index(section, 0);
        lines << parent.data().toString();
        for (int row = 0; row < model->rowCount(parent); ++row)
            lines << QStringLiteral("  ") + model->index(row, 0, parent).data().toString() +
                         QStringLiteral(" = ") + model->index(row, 1, parent).data().toString();
    }
    return lines;
}

QWidget *TestSettingsPanel::openEditor(const QString &label) {
    const QModelIndex index = valueOf(label);
    if (!index.isValid())
        return nullptr;
    m_view->setCurrentIndex(index);
    m_view->edit(index);
    return m_view->indexWidget(index);
}

void TestSettingsPanel::commit(QWidget *editor) {
    // Compound editors such as the button line edit pass focus to an inner widget, and Return has
    // to reach that widget.
    QWidget *input = editor->focusProxy() ? editor->focusProxy() : editor;
    QTest::keyClick(input, Qt::Key_Return);
    // The view commits on Return through a queued call.
    QCoreApplication::sendPostedEvents();
}

void TestSettingsPanel::typeInto(const QString &label, const QString &text) {
    QWidget *editor = openEditor(label);
    QVERIFY2(editor, qPrintable(label));
    QWidget *input = editor->focusProxy() ? editor->focusProxy() : editor;
    // Ctrl+A selects the old text so the typed text replaces it.
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(input, text);
    commit(editor);
}

// Each row gives a node path and the full list of lines the panel must show for it. A type gets
// eleven named rows plus one blank row under Information; a chain node and no node both show
// Unknown.
void TestSettingsPanel::rowsOfTheSelectedNode_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("type") << "module_orders.zef/order"
                          << texts({"Information", "  Parent = module_orders.zef", "  Type = Type",
                                    "  Description = an order", "  Image = ", "  Count = -1",
                                    "  Number of childs = -1", "  Prototype = ",
                                    "  Platform type = ", "  States mode = ", "  Slave = false",
                                    "  Sort priority = 2147483647", "   = ", "Additional",
                                    "  Replicable = false", "  State = false",
                                    "  Disabled = false"});
    QTest::newRow("table") << "module_orders.zef/order/history"
                           << texts({"Information", "  Parent = order", "  Type = Table",
                                     "  Description = ", "  Continuous = false", "Additional",
                                     "   = ", "   = ", "   = "});
    QTest::newRow("module") << "module_orders.zef"
                            << texts({"Information", "  Parent = ZefEditor", "  Type = Module",
                                      "Additional", "   = ", "   = ", "   = "});
    QTest::newRow("chain") << "chain_file_main.zeflcs/owner"
                           << texts({"Information", "  Parent = Unknown", "  Type = Unknown",
                                     "Additional", "   = ", "   = ", "   = "});
    QTest::newRow("nothing") << ""
                             << texts({"Information", "  Parent = Unknown", "  Type = Unknown",
                                       "Additional", "   = ", "   = ", "   = "});
}

void TestSettingsPanel::rowsOfTheSelectedNode() {
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    fill(path);
    QCOMPARE(rows(), expected);
    // Neither column carries a header caption.
    QCOMPARE(m_panel->model()->headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(m_panel->model()->headerData(1, Qt::Horizontal).toString(), QString());
}

void TestSettingsPanel::rowKindsOfAType() {
    fill(QStringLiteral("module_orders.zef/order"));
    const ZefMetaModel *model = m_panel->model();
    QList<int> kinds;
    for (int section = 0; section < model->rowCount(); ++section) {
        const QModelIndex parent = model->index(section, 0);
        for (int row = 0; row < model->rowCount(parent); ++row)
            kinds << model->item(model->index(row, 1, parent))->kind();
    }
    // Fifteen codes: twelve for the Information rows of a type and three for its Additional rows.
    QCOMPARE(kinds,
             (QList<int>{258, 258, 258, 303, 257, 257, 302, 307, 313, 304, 257, 0, 304, 304, 304}));
}

void TestSettingsPanel::sectionsAreGreyAndExpanded() {
    fill(QStringLiteral("module_orders.zef/order"));
    // Both sections, Information and Additional, are checked.
    for (int section = 0; section < 2; ++section) {
        const QModelIndex index = m_panel->model()->index(section, 0);
        QCOMPARE(index.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        QVERIFY(m_view->isExpanded(index));
    }
}

void TestSettingsPanel::editReachesTheNodeAndMarksIt_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("stored");
    // Prototype is typed with spaces around it and stored trimmed; a Count of -1 is also accepted
    // as a value.
    QTest::newRow("description") << "Description"
                                 << "new text" << int(ZefType::Description)
                                 << QVariant(QStringLiteral("new text"));
    QTest::newRow("count minus one") << "Count"
                                     << "-1" << int(ZefType::MaxCountElements) << QVariant(-1);
    QTest::newRow("children") << "Number of childs"
                              << "12" << int(ZefType::MaxCountChildren) << QVariant(12);
    QTest::newRow("sort priority") << "Sort priority"
                                   << "3" << int(ZefType::SortPriority) << QVariant(3);
    QTest::newRow("prototype") << "Prototype"
                               << " base;other " << int(ZefType::Prototypes)
                               << QVariant(QStringLiteral("base;other"));
}

void TestSettingsPanel::editReachesTheNodeAndMarksIt() {
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(int, property);
    QFETCH(QVariant, stored);
    if (label == QLatin1String("Count")) {
        // Count starts at -1; move it away first so that -1 is a change again.
        m_treeModel->node(at(QStringLiteral("module_orders.zef/order")))
            ->setProperty(ZefType::MaxCountElements, 4);
    }
    fill(QStringLiteral("module_orders.zef/order"));
    const QSharedPointer<TreeObject> order = node(QStringLiteral("module_orders.zef/order"));
    const QSharedPointer<TreeObject> module = order->parent();
    // Both spies start before typing, so only the marks of this one edit are seen.
    QSignalSpy marks(m_treeModel.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(m_treeModel.get(), &QAbstractItemModel::layoutChanged);

    typeInto(label, typed);

    QList<QVariant> values;
    order->properties(values);
    QCOMPARE(values.at(property), stored);
    QVERIFY(order->isChanged());
    QVERIFY(module->isChanged());
    // Marking goes through dataChanged, not a new layout of the tree.
    QVERIFY(layouts.isEmpty());
    QStringList announced;
    // Every change announced must include the font role, and the nodes announced must be exactly
    // the type and then its module, in that order.
    for (const QList<QVariant> &change : marks) {
        const QModelIndex index = change.at(0).toModelIndex();
        QVERIFY(change.at(2).value<QVector<int>>().contains(Qt::FontRole));
        announced << index.data(Qt::EditRole).toString();
    }
    QCOMPARE(announced,
             (QStringList{QStringLiteral("order"), QStringLiteral("module_orders.zef")}));
    // The type's shown name gains " (*)".
    QVERIFY(at(QStringLiteral("module_orders.zef/order"))
                .data(Qt::DisplayRole)
                .toString()
                .endsWith(QLatin1String(" (*)")));
}

void TestSettingsPanel::sameValueDoesNotMark() {
    fill(QStringLiteral("module_orders.zef/order"));
    const QSharedPointer<TreeObject> order = node(QStringLiteral("module_orders.zef/order"));
    QSignalSpy marks(m_treeModel.get(), &QAbstractItemModel::dataChanged);
    // Typing the value the node already holds must not count as a change.
    typeInto(QStringLiteral("Description"), QStringLiteral("an order"));
    QCOMPARE(valueOf(QStringLiteral("Description")).data().toString(), QStringLiteral("an order"));
    QVERIFY(!order->isChanged());
    QVERIFY(!order->parent()->isChanged());
    // No dataChanged means neither the type nor its module was marked.
    QVERIFY(marks.isEmpty());
}

void TestSettingsPanel::slaveWarnsOnRealChangesOnly_data() {
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("marked");
    // The rows cover ticking Slave on, ticking it off and committing without a change; only a real
    // change warns and marks the node.
    QTest::newRow("switch on")
        << false << true
        << texts({"'slave' property|Your are about to swich on 'slave' property\nCheck "
                  "possible links"})
        << true;
    QTest::newRow("switch off")
        << true << true
        << texts({"'slave' property|Your are about to swich off 'slave' property\nCheck "
                  "possible links"})
        << true;
    QTest::newRow("unchanged") << false << false << QStringList() << false;
}

void TestSettingsPanel::slaveWarnsOnRealChangesOnly() {
    QFETCH(bool, before);
    QFETCH(bool, toggle);
    QFETCH(QStringList, warnings);
    QFETCH(bool, marked);
    const QSharedPointer<TreeObject> order = node(QStringLiteral("module_orders.zef/order"));
    // The starting value is set on the node before the fill, so the check box opens showing it.
    order->setProperty(ZefType::Slave, before);
    fill(QStringLiteral("module_orders.zef/order"));
    QSignalSpy slave(m_panel, &ZefSettingsPanel::signalSlaveChanged);
    auto *box = qobject_cast<QCheckBox *>(openEditor(QStringLiteral("Slave")));
    QVERIFY(box);
    QCOMPARE(box->isChecked(), before);
    if (toggle)
        QTest::keyClick(box, Qt::Key_Space);
    commit(box);
    QCOMPARE(m_warnings, warnings);
    // before != toggle gives the new value: starting true and toggling gives false, starting false
    // without toggling keeps false.
    QCOMPARE(order->isSlave(), before != toggle);
    QCOMPARE(order->isChanged(), marked);
    if (warnings.isEmpty()) {
        QVERIFY(slave.isEmpty());
    } else {
        QCOMPARE(slave.size(), 1);
        // The signal is sent once and carries the new value of Slave.
        QCOMPARE(slave.first().at(0).toBool(), !before);
    }
}

void TestSettingsPanel::pictureChangesTheTreeIcon() {
    // An 8x8 all-blue picture in a subfolder, so the stored name shows the relative path and the
    // icon's centre pixel is blue.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(QDir().mkpath(m_pictures.filePath(QStringLiteral("sub"))));
    QVERIFY(picture.save(m_pictures.filePath(QStringLiteral("sub/blue.png"))));
    const QModelIndex orderIndex = at(QStringLiteral("module_orders.zef/order"));
    const QImage before = orderIndex.data(Qt::DecorationRole).value<QPixmap>().toImage();
    fill(QStringLiteral("module_orders.zef/order"));
    QSignalSpy marks(m_treeModel.get(), &QAbstractItemModel::dataChanged);

    // The editor of the Image row is a file dialog.
    auto *dialog = qobject_cast<QFileDialog *>(openEditor(QStringLiteral("Image")));
    QVERIFY(dialog);
    dialog->selectFile(m_pictures.filePath(QStringLiteral("sub/blue.png")));
    // Accepting the dialog with a file selected commits the choice.
    static_cast<QDialog *>(dialog)->accept();

    const QSharedPointer<TreeObject> order = m_treeModel->node(orderIndex);
    // The node stores the path relative to the picture directory.
    QCOMPARE(order->picture(), QStringLiteral("sub/blue.png"));
    QCOMPARE(valueOf(QStringLiteral("Image")).data().toString(), QStringLiteral("sub/blue.png"));
    QVERIFY(!marks.isEmpty());
    // The first change announced is the type's row, and it names the decoration role, so the tree
    // redraws its icon.
    QCOMPARE(marks.first().at(0).toModelIndex(), orderIndex);
    QVERIFY(marks.first().at(2).value<QVector<int>>().contains(Qt::DecorationRole));
    const QImage after = orderIndex.data(Qt::DecorationRole).value<QPixmap>().toImage();
    QVERIFY(after != before);
    QCOMPARE(after.pixelColor(after.width() / 2, after.height() / 2), QColor(Qt::blue));
}

void TestSettingsPanel::continuousChangesTheTableIcon() {
    const QModelIndex tableIndex = at(QStringLiteral("module_orders.zef/order/history"));
    const QImage before = tableIndex.data(Qt::DecorationRole).value<QPixmap>().toImage();
    fill(QStringLiteral("module_orders.zef/order/history"));
    QSignalSpy marks(m_treeModel.get(), &QAbstractItemModel::dataChanged);
    // Continuous is a table's flag, edited with a check box.
    auto *box = qobject_cast<QCheckBox *>(openEditor(QStringLiteral("Continuous")));
    QVERIFY(box);
    QTest::keyClick(box, Qt::Key_Space);
    commit(box);
    const QSharedPointer<TreeObject> table = m_treeModel->node(tableIndex);
    QList<QVariant> values;
    table->properties(values);
    // The flag now reads true among the table's properties, and both the table and its parent are
    // marked.
    QCOMPARE(values.at(1), QVariant(true));
    QVERIFY(table->isChanged());
    QVERIFY(table->parent()->isChanged());
    QVERIFY(tableIndex.data(Qt::DecorationRole).value<QPixmap>().toImage() != before);
    QVERIFY(!marks.isEmpty());
    QVERIFY(marks.first().at(2).value<QVector<int>>().contains(Qt::DecorationRole));
    // Unlike Slave, changing Continuous raises no warning.
    QVERIFY(m_warnings.isEmpty());
}

void TestSettingsPanel::oneClickFlipsAFlag_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("property");
    QTest::newRow("Replicable") << "Replicable" << int(ZefType::Replicable);
    QTest::newRow("State") << "State" << int(ZefType::State);
    QTest::newRow("Disabled") << "Disabled" << int(ZefType::Disabled);
    QTest::newRow("Slave") << "Slave" << int(ZefType::Slave);
}

// A click flips the box and Space flips it back; a double click opens no second box.
void TestSettingsPanel::oneClickFlipsAFlag() {
    QFETCH(QString, label);
    QFETCH(int, property);
    const QSharedPointer<TreeObject> order = node(QStringLiteral("module_orders.zef/order"));
    // Reads the flag from the node's property list at that property's position.
    const auto flag = [&order, property] {
        QList<QVariant> values;
        order->properties(values);
        return values.value(property).toBool();
    };
    const bool before = flag();
    fill(QStringLiteral("module_orders.zef/order"));
    // The Additional rows may lie below the visible part of the view, so the cell is scrolled into
    // view before its rectangle is used.
    m_view->scrollTo(valueOf(label));
    const QPoint box = m_view->visualRect(valueOf(label)).center();
    // One click on the value flips the flag without opening an editor, and the node is marked.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(flag(), !before);
    QCOMPARE(valueOf(label).data().toBool(), !before);
    QVERIFY(order->isChanged());
    // The click also makes the value cell current, so Space reaches the same cell.
    QCOMPARE(m_view->currentIndex(), valueOf(label));
    QTest::keyClick(m_view, Qt::Key_Space);
    QCOMPARE(flag(), before);
    // A double click on a flag must not leave an editor or a check box widget in the view.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, box);
    QVERIFY(!m_view->indexWidget(valueOf(label)));
    QVERIFY(!m_view->viewport()->findChild<QCheckBox *>());
}

void TestSettingsPanel::selectedValueReadsInAnInactiveWindow() {
    fill(QStringLiteral("module_orders.zef/order"));
    const QModelIndex value = valueOf(QStringLiteral("Description"));
    m_view->setCurrentIndex(value);
    // Activating another window leaves the view inactive, the state in which the selection colour
    // changes.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!m_view->isActiveWindow());
    const QImage shown = m_view->viewport()->grab().toImage();
    // Inside the cell's frame: the grey of an inactive selection and the text on it.
    const QRect inside = m_view->visualRect(value).adjusted(2, 2, -2, -2);
    // The darkest grey over the cell's interior, on a scale of 0 to 255; dark text pixels bring it
    // below 100.
    int darkest = 255;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            darkest = qMin(darkest, qGray(shown.pixel(x, y)));
    }
    QVERIFY2(darkest < 100, qPrintable(QString::number(darkest)));
}

void TestSettingsPanel::rowsWithoutPropertyLeaveTheNode() {
    fill(QStringLiteral("module_orders.zef/order"));
    const QSharedPointer<TreeObject> order = node(QStringLiteral("module_orders.zef/order"));
    // The Parent row shows a value but has no property behind it.
    typeInto(QStringLiteral("Parent"), QStringLiteral("Description"));
    // The typed text stays in the panel's cell only: the node's name, parent and description are
    // unchanged and it is not marked.
    QCOMPARE(valueOf(QStringLiteral("Parent")).data().toString(), QStringLiteral("Description"));
    QVERIFY(!order->isChanged());
    QCOMPARE(order->name(), QStringLiteral("order"));
    QCOMPARE(order->parent()->name(), QStringLiteral("module_orders.zef"));
    QList<QVariant> values;
    order->properties(values);
    QCOMPARE(values.at(ZefType::Description), QVariant(QStringLiteral("an order")));
}

void TestSettingsPanel::labelsAndSectionsAreNotEdited_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    // A section of -1 means the top level, where the row is the Information section's title
    // itself; the other rows are a label under Information and the first label under Additional.
    QTest::newRow("section title") << -1 << int(ZefSettingsPanel::InformationSection);
    QTest::newRow("label") << int(ZefSettingsPanel::InformationSection) << 2;
    QTest::newRow("additional label") << int(ZefSettingsPanel::AdditionalSection) << 0;
}

void TestSettingsPanel::labelsAndSectionsAreNotEdited() {
    QFETCH(int, section);
    QFETCH(int, row);
    fill(QStringLiteral("module_orders.zef/order"));
    const ZefMetaModel *model = m_panel->model();
    const QModelIndex parent = section < 0 ? QModelIndex() : model->index(section, 0);
    const QModelIndex label = model->index(row, 0, parent);
    const QString text = label.data().toString();
    m_view->setCurrentIndex(label);
    // Neither a double click, nor edit(), nor typed keys may open an editor on these cells or
    // change their text.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       m_view->visualRect(label).center());
    m_view->edit(label);
    QVERIFY(!m_view->indexWidget(label));
    QTest::keyClicks(m_view, QStringLiteral("xyz"));
    QCOMPARE(label.data().toString(), text);
}

void TestSettingsPanel::openEditorDiesWithItsModel() {
    fill(QStringLiteral("module_orders.zef/order"));
    const QSharedPointer<TreeObject> order = node(QStringLiteral("module_orders.zef/order"));
    const QSharedPointer<TreeObject> person = node(QStringLiteral("module_people.zef/person"));
    QPointer<QWidget> editor = openEditor(QStringLiteral("Description"));
    QVERIFY(editor);
    QPointer<ZefMetaModel> oldModel = m_panel->model();
    // The text is typed but not committed with Return.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("typed away"));

    // Filling for another node replaces the settings model, and the deferred deletions destroy the
    // old model and its open editor.
    fill(QStringLiteral("module_people.zef/person"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
    QVERIFY(!oldModel);
    // The text typed went to the node it was typed for, never to the one shown now.
    QList<QVariant> values;
    order->properties(values);
    // Closing the editor committed the typed text to order, the node it was opened for, and only
    // order is marked.
    QCOMPARE(values.at(ZefType::Description), QVariant(QStringLiteral("typed away")));
    values.clear();
    person->properties(values);
    QCOMPARE(values.at(ZefType::Description), QVariant(QString()));
    QVERIFY(order->isChanged());
    QVERIFY(!person->isChanged());
    // The new rows show the person node.
    QCOMPARE(valueOf(QStringLiteral("Type")).data().toString(), QStringLiteral("Type"));

    // The new rows edit the new node.
    typeInto(QStringLiteral("Description"), QStringLiteral("a person"));
    values.clear();
    person->properties(values);
    QCOMPARE(values.at(ZefType::Description), QVariant(QStringLiteral("a person")));
    QVERIFY(person->isChanged());
}

void TestSettingsPanel::openListWindowDiesWithItsModel() {
    fill(QStringLiteral("module_orders.zef/order"));
    auto *editor = qobject_cast<MetaButtonLineEdit *>(openEditor(QStringLiteral("Prototype")));
    QVERIFY(editor);
    // The button opens a list window as a child of the editor's line edit.
    QTest::mouseClick(editor->button(), Qt::LeftButton);
    QPointer<MetaMultiLineListWindow> window =
        editor->lineEdit()->findChild<MetaMultiLineListWindow *>();
    QVERIFY(window);

    // Refilling destroys the list window along with its model, and neither node is changed by it.
    fill(QStringLiteral("module_people.zef/person"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QVERIFY(!node(QStringLiteral("module_orders.zef/order"))->isChanged());
    QVERIFY(!node(QStringLiteral("module_people.zef/person"))->isChanged());
}

void TestSettingsPanel::helpShowsTheCurrentCell_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("lines");
    // Clicking a label cell shows the label and, where there is one, a line of help; Slave has no
    // help line. Clicking a value cell shows the value alone.
    QTest::newRow("count label") << "Count" << 0 << texts({"Count", "Max element of the type"});
    QTest::newRow("image label") << "Image" << 0 << texts({"Image", "Icon for zef type"});
    QTest::newRow("state label") << "State" << 0 << texts({"State", "State of object"});
    QTest::newRow("children label")
        << "Number of childs" << 0
        << texts({"Number of childs", "Max children which can be included to element of the type"});
    QTest::newRow("slave label has no help") << "Slave" << 0 << texts({"Slave"});
    QTest::newRow("value cell") << "Description" << 1 << texts({"an order"});
}

void TestSettingsPanel::helpShowsTheCurrentCell() {
    QFETCH(QString, label);
    QFETCH(int, column);
    QFETCH(QStringList, lines);
    fill(QStringLiteral("module_orders.zef/order"));
    // Old text in the help box proves that the click replaces it.
    m_help->setPlainText(QStringLiteral("left over"));
    const QModelIndex cell = valueOf(label).siblingAtColumn(column);
    const QRect rect = m_view->visualRect(cell);
    QVERIFY(rect.isValid());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(m_view->currentIndex(), cell);
    QCOMPARE(m_help->toPlainText().split(QLatin1Char('\n')), lines);
    const QTextBlock first = m_help->document()->firstBlock();
    // The first line is bold and the help line normal, 75 and 50 being Qt 5's Bold and Normal
    // weights.
    QCOMPARE(first.begin().fragment().charFormat().fontWeight(), 75);
    if (lines.size() > 1)
        QCOMPARE(first.next().begin().fragment().charFormat().fontWeight(), 50);
}

void TestSettingsPanel::helpFollowsTheEditedCell() {
    fill(QStringLiteral("module_orders.zef/order"));
    m_view->setCurrentIndex(valueOf(QStringLiteral("Description")));
    // Making the Description value current already puts its text in the help box.
    QCOMPARE(m_help->toPlainText(), QStringLiteral("an order"));
    typeInto(QStringLiteral("Description"), QStringLiteral("a new order"));
    // After the edit is committed, the help box shows the new value.
    QCOMPARE(m_help->toPlainText(), QStringLiteral("a new order"));
}

QTEST_MAIN(TestSettingsPanel)
#include "test_settings_panel.moc"
