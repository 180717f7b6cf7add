// The settings panel's value editors and painters, driven through a view and their real editors.
#include "editors/delegate.h"
#include "editors/zef_delegate.h"
#include "meta/meta_button_line_edit.h"
#include "meta/meta_check_box_delegate.h"
#include "meta/meta_multi_line_list_window.h"
#include "meta/meta_node_kind.h"
#include "model/icon_cache.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <boost/property_tree/ptree.hpp>

#include <memory>

namespace {

// Paints into a white 120×24 image whose whole rect is the option's rect, so two paint calls given
// the same state can be compared pixel for pixel.
QImage rendered(const std::function<void(QPainter &, const QStyleOptionViewItem &)> &paint,
                QStyle::State state = QStyle::State_Enabled) {
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = state;
    QPainter painter(&image);
    paint(painter, option);
    return image;
}

// Creates the file's parent folders first, then saves a 4×4 red image there for the picture dialog
// to select.
void writePicture(const QString &path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
}

} // namespace

class TestZefDelegate : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editorByKind_data();
    void editorByKind();
    void otherModesKeepTheBaseEditor();
    void integerEditorStopsAtMinusOne();
    void choiceListsKeepTheirOrder_data();
    void choiceListsKeepTheirOrder();
    void uuidEditorMasksItsText();
    void dateEditorShowsTheDay();
    void commitThroughTheEditor_data();
    void commitThroughTheEditor();
    void prototypeButtonOpensTheListWindow();
    void pictureStoredRelative_data();
    void pictureStoredRelative();
    void cancelledPictureDialogStoresNothing();
    void trueAndFalseAreBareCheckBoxes_data();
    void trueAndFalseAreBareCheckBoxes();
    void labelsAreFramed();
    void cutTextShowsAsToolTip_data();
    void cutTextShowsAsToolTip();

private:
    // One row under a section, holding value with the given kind.
    QModelIndex addRow(const QVariant &value, int kind);
    // Returns the widget the view placed on the cell after starting an edit, or null if the
    // delegate made none.
    QWidget *openEditor(const QModelIndex &index);

    // Rebuilt in init and dropped in cleanup, so every test function starts from one empty section
    // row.
    std::unique_ptr<ZefMetaModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QTreeView> m_view;
    ZefDelegate *m_delegate = nullptr;
    std::unique_ptr<QTemporaryDir> m_pictures;
};

void TestZefDelegate::init() {
    // Two empty header labels give the model two columns; column 1 holds the values the delegate
    // edits.
    m_model = std::make_unique<ZefMetaModel>(QStringList{QString(), QString()},
                                             boost::property_tree::ptree(), 0);
    // Checks the model's consistency on every change for the whole test and fails the running test
    // through QtTest.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The single top-level row is the section that addRow appends its rows under.
    m_model->insertRows(0, 1);
    m_view = std::make_unique<QTreeView>();
    m_view->setModel(m_model.get());
    // The delegate is parented to the view, so resetting the view also deletes it.
    m_delegate = new ZefDelegate(m_model.get(), m_view.get());
    m_delegate->setMode(ZefDelegate::SettingsMode);
    // Only column 1 uses the delegate; column 0 keeps the view's default delegate.
    m_view->setItemDelegateForColumn(1, m_delegate);
    m_view->show();
    // The view must be shown and active so that edit() opens editors and key and mouse clicks
    // reach them.
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_pictures = std::make_unique<QTemporaryDir>();
    const QString pictures = m_pictures->filePath(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    // The picture dialog starts in this folder, and stored paths are made relative to it.
    IconCache::instance().setPictureDirectory(pictures);
}

void TestZefDelegate::cleanup() {
    // The view goes first, so it and its delegate are gone before the model they point to.
    m_view.reset();
    m_tester.reset();
    m_model.reset();
    m_pictures.reset();
}

QModelIndex TestZefDelegate::addRow(const QVariant &value, int kind) {
    const QModelIndex section = m_model->index(0, 0);
    // New rows are appended after the section's existing children, so each call gets a fresh row.
    const int row = m_model->rowCount(section);
    m_model->insertRows(row, 1, section);
    // Expanding makes the new row visible, which edit() and visualRect need in order to work on
    // it.
    m_view->expandAll();
    const QModelIndex index = m_model->index(row, 1, section);
    m_model->setData(index, value, kind);
    // The model keeps only the panel's own kinds from the role; the metadata kinds are set here.
    m_model->item(index)->setKind(kind);
    return index;
}

QWidget *TestZefDelegate::openEditor(const QModelIndex &index) {
    // Making the cell current first lets the view start editing it at once.
    m_view->setCurrentIndex(index);
    m_view->edit(index);
    return m_view->indexWidget(index);
}

void TestZefDelegate::editorByKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("editorClass");
    // Each row pairs a kind with a starting value and the class name the opened editor must
    // report.
    QTest::newRow("integer") << 257 << QVariant(3) << "QSpinBox";
    QTest::newRow("string") << 258 << QVariant(QStringLiteral("a")) << "QLineEdit";
    QTest::newRow("double") << 259 << QVariant(1.5) << "QDoubleSpinBox";
    QTest::newRow("date") << 300 << QVariant(QString()) << "QDateTimeEdit";
    QTest::newRow("uuid") << 301 << QVariant(QString()) << "QLineEdit";
    QTest::newRow("prototype") << 302 << QVariant(QStringLiteral("a")) << "MetaButtonLineEdit";
    // For this kind the view's cell widget is a file dialog rather than an inline input.
    QTest::newRow("picture") << 303 << QVariant(QStringLiteral("a.png")) << "QFileDialog";
    QTest::newRow("flag") << 304 << QVariant(true) << "QCheckBox";
    QTest::newRow("platform") << 307 << QVariant(QStringLiteral("user")) << "QComboBox";
    QTest::newRow("states") << 313 << QVariant(QString()) << "QComboBox";
}

void TestZefDelegate::editorByKind() {
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, editorClass);
    QWidget *editor = openEditor(addRow(value, kind));
    QVERIFY(editor);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), editorClass);
}

void TestZefDelegate::otherModesKeepTheBaseEditor() {
    // Any mode other than SettingsMode must leave the settings-specific editors unused.
    m_delegate->setMode(1);
    QWidget *editor = openEditor(addRow(QStringLiteral("rights"), ZefDelegate::PlatformKind));
    QVERIFY(editor);
    // Under this other mode, a platform row must not get the combo box it gets in settings mode.
    QVERIFY(!qobject_cast<QComboBox *>(editor));
}

void TestZefDelegate::integerEditorStopsAtMinusOne() {
    // The editor opens showing the stored 5; the checks below then probe its range.
    auto *spin = qobject_cast<QSpinBox *>(openEditor(addRow(5, 257)));
    QVERIFY(spin);
    QCOMPARE(spin->value(), 5);
    spin->setValue(-1);
    QCOMPARE(spin->value(), -1);
    // -2 is below the lowest allowed value, so the spin box clamps it to -1.
    spin->setValue(-2);
    QCOMPARE(spin->value(), -1);
    // The top of the range is INT_MAX, so no upper cap is added.
    spin->setValue(INT_MAX);
    QCOMPARE(spin->value(), INT_MAX);
}

void TestZefDelegate::choiceListsKeepTheirOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");
    const QStringList platforms{QStringLiteral("none"), QStringLiteral("rights"),
                                QStringLiteral("user")};
    const QStringList states{QStringLiteral("none"), QStringLiteral("regular_states"),
                             QStringLiteral("memory_states")};
    // The items must come out in exactly the listed order, whatever value the row holds.
    QTest::newRow("platform rights") << 307 << "rights" << platforms << "rights";
    // Both an empty value and a value missing from the list show the first item, "none".
    QTest::newRow("platform empty") << 307 << "" << platforms << "none";
    QTest::newRow("platform unknown") << 307 << "root" << platforms << "none";
    QTest::newRow("states memory") << 313 << "memory_states" << states << "memory_states";
    QTest::newRow("states empty") << 313 << "" << states << "none";
}

void TestZefDelegate::choiceListsKeepTheirOrder() {
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QFETCH(QString, shown);
    auto *box = qobject_cast<QComboBox *>(openEditor(addRow(value, kind)));
    QVERIFY(box);
    QStringList texts;
    for (int item = 0; item < box->count(); ++item)
        texts << box->itemText(item);
    QCOMPARE(texts, items);
    // The box must not be editable, so only the listed choices can be stored.
    QVERIFY(!box->isEditable());
    QCOMPARE(box->currentText(), shown);
}

void TestZefDelegate::uuidEditorMasksItsText() {
    auto *edit = qobject_cast<QLineEdit *>(openEditor(addRow(QString(), 301)));
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), QStringLiteral("line_edit"));
    QCOMPARE(edit->inputMask(), QStringLiteral("0000-0000-0000-0000-0000"));
    edit->selectAll();
    // The mask takes digits only, so 'a' and 'b' are dropped. The remaining 19 digits fill 19 of
    // the 20 slots, giving "1234-5678-9012-3456-789".
    QTest::keyClicks(edit, QStringLiteral("12ab34567890123456789"));
    QCOMPARE(edit->text(), QStringLiteral("1234-5678-9012-3456-789"));
    // One slot is still empty, so the input is not acceptable.
    QVERIFY(!edit->hasAcceptableInput());
}

void TestZefDelegate::dateEditorShowsTheDay() {
    auto *edit = qobject_cast<QDateTimeEdit *>(openEditor(addRow(QString(), 300)));
    QVERIFY(edit);
    QCOMPARE(edit->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    QVERIFY(edit->calendarPopup());
    // An empty stored value opens the editor on today's date.
    QCOMPARE(edit->date(), QDate::currentDate());
}

void TestZefDelegate::commitThroughTheEditor_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("keptKind");
    // Columns: kind, starting value, text typed after Ctrl+A, an extra key (0 for none), value
    // expected after Return, the single role dataChanged must report, and the kind the item must
    // keep.
    QTest::newRow("count") << 257 << QVariant(5) << "17" << 0 << QVariant(17) << 257 << 257;
    QTest::newRow("count minus one")
        << 257 << QVariant(5) << "-1" << 0 << QVariant(-1) << 257 << 257;
    QTest::newRow("description") << 258 << QVariant(QStringLiteral("old")) << "new" << 0
                                 << QVariant(QStringLiteral("new")) << int(Qt::EditRole) << 258;
    // Surrounding spaces are trimmed on commit: "  a;b  " is stored as "a;b".
    QTest::newRow("prototype trimmed") << 302 << QVariant(QStringLiteral("old")) << "  a;b  " << 0
                                       << QVariant(QStringLiteral("a;b")) << 302 << 302;
    QTest::newRow("flag on") << 304 << QVariant(false) << "" << int(Qt::Key_Space) << QVariant(true)
                             << 304 << 304;
    QTest::newRow("flag off") << 304 << QVariant(true) << "" << int(Qt::Key_Space)
                              << QVariant(false) << 304 << 304;
    // Down moves from "rights" to the next item, "user".
    QTest::newRow("platform") << 307 << QVariant(QStringLiteral("rights")) << ""
                              << int(Qt::Key_Down) << QVariant(QStringLiteral("user")) << 307
                              << 307;
    // An empty value shows "none", so Down selects "regular_states".
    QTest::newRow("states") << 313 << QVariant(QString()) << "" << int(Qt::Key_Down)
                            << QVariant(QStringLiteral("regular_states")) << 313 << 313;
}

void TestZefDelegate::commitThroughTheEditor() {
    QFETCH(int, kind);
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QVariant, stored);
    QFETCH(int, role);
    QFETCH(int, keptKind);
    const QModelIndex index = addRow(before, kind);
    QWidget *editor = openEditor(index);
    QVERIFY(editor);
    // Some editors wrap their input and forward focus to it, so keys are sent to the focus proxy
    // when there is one.
    QWidget *input = editor->focusProxy() ? editor->focusProxy() : editor;
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    if (!typed.isEmpty()) {
        // Ctrl+A selects the old text so the typed text replaces it rather than adding to it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, typed);
    }
    if (key)
        QTest::keyClick(input, Qt::Key(key));
    // Typing and the extra key must not have stored anything yet; only Return may commit.
    QVERIFY(changed.isEmpty());
    QTest::keyClick(input, Qt::Key_Return);
    // The view commits on Return through a queued call, after the editor saw the key.
    QCoreApplication::sendPostedEvents();
    // Exactly one change, on this cell, with only the expected role, proves that a single write
    // happened.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), index);
    QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{role});
    QCOMPARE(index.data(Qt::EditRole), stored);
    // The commit must not alter the item's kind, even when it writes under the kind's role.
    QCOMPARE(m_model->item(index)->kind(), keptKind);
}

void TestZefDelegate::prototypeButtonOpensTheListWindow() {
    auto *editor =
        qobject_cast<MetaButtonLineEdit *>(openEditor(addRow(QStringLiteral("a;b"), 302)));
    QVERIFY(editor);
    QCOMPARE(editor->lineEdit()->objectName(), QStringLiteral("line_edit"));
    QCOMPARE(editor->lineEdit()->text(), QStringLiteral("a;b"));
    // The button is labelled "..." and kept narrow, at most 20 pixels, beside the line edit.
    QCOMPARE(editor->button()->text(), QStringLiteral("..."));
    QCOMPARE(editor->button()->maximumWidth(), 20);
    // No list window exists before the click; clicking creates one under the line edit and shows
    // it.
    QVERIFY(!editor->lineEdit()->findChild<MetaMultiLineListWindow *>());
    QTest::mouseClick(editor->button(), Qt::LeftButton);
    auto *window = editor->lineEdit()->findChild<MetaMultiLineListWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
}

void TestZefDelegate::pictureStoredRelative_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stored");
    // Files under the picture folder are stored relative to it: "pictures/sub/a.png" becomes
    // "sub/a.png".
    QTest::newRow("below") << "pictures/sub/a.png"
                           << "sub/a.png";
    QTest::newRow("in") << "pictures/b.jpg"
                        << "b.jpg";
    // A file outside the folder goes up one level first, so it is stored as "../elsewhere/c.png".
    QTest::newRow("outside") << "elsewhere/c.png"
                             << "../elsewhere/c.png";
}

void TestZefDelegate::pictureStoredRelative() {
    QFETCH(QString, file);
    QFETCH(QString, stored);
    writePicture(m_pictures->filePath(file));
    const QModelIndex index = addRow(QStringLiteral("old.png"), 303);
    auto *dialog = qobject_cast<QFileDialog *>(openEditor(index));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog opens in the picture folder set in init, with image filters and a size of at
    // least 800×500.
    QCOMPARE(dialog->directory().absolutePath(),
             QDir(m_pictures->filePath(QStringLiteral("pictures"))).absolutePath());
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Images (*.png *.jpg)")});
    QVERIFY(dialog->minimumWidth() >= 800 && dialog->minimumHeight() >= 500);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    dialog->selectFile(m_pictures->filePath(file));
    // Accepting must store the path at once, with no Return, under role 303, and remove the dialog
    // from the cell.
    static_cast<QDialog *>(dialog)->accept();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(2).value<QVector<int>>(), QVector<int>{303});
    QCOMPARE(index.data().toString(), stored);
    QCOMPARE(m_model->item(index)->kind(), 303);
    QVERIFY(!m_view->indexWidget(index));
}

void TestZefDelegate::cancelledPictureDialogStoresNothing() {
    const QModelIndex index = addRow(QStringLiteral("old.png"), 303);
    auto *dialog = qobject_cast<QFileDialog *>(openEditor(index));
    QVERIFY(dialog);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    // Rejecting writes nothing, keeps "old.png" and still removes the dialog from the cell.
    dialog->reject();
    QVERIFY(changed.isEmpty());
    QCOMPARE(index.data().toString(), QStringLiteral("old.png"));
    QVERIFY(!m_view->indexWidget(index));
}

void TestZefDelegate::trueAndFalseAreBareCheckBoxes_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("checkBox");
    // checkBox is 1 or 0 when the cell should look exactly like a checked or unchecked box, and -1
    // when it should look like neither.
    QTest::newRow("true") << QVariant(true) << 1;
    QTest::newRow("false") << QVariant(false) << 0;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << 1;
    // Only the exact text "true" counts as a box; "yes" and "True" are painted some other way.
    QTest::newRow("other text") << QVariant(QStringLiteral("yes")) << -1;
    QTest::newRow("upper case") << QVariant(QStringLiteral("True")) << -1;
}

void TestZefDelegate::trueAndFalseAreBareCheckBoxes() {
    QFETCH(QVariant, value);
    QFETCH(int, checkBox);
    const QModelIndex index = addRow(value, 304);
    // Both images are painted as enabled and selected, so any difference can come only from what
    // is drawn.
    const QStyle::State selected = QStyle::State_Enabled | QStyle::State_Selected;
    const QImage painted = rendered(
        [&](QPainter &painter, const QStyleOptionViewItem &option) {
            m_delegate->paint(&painter, option, index);
        },
        selected);
    // The cell must match the box for its own state and differ from the other one; for -1 it
    // differs from both.
    for (const bool on : {false, true}) {
        const QImage box = rendered(
            [on](QPainter &painter, const QStyleOptionViewItem &option) {
                MetaCheckBoxDelegate::drawCheckBox(&painter, option, on);
            },
            selected);
        QCOMPARE(painted == box, checkBox == int(on));
    }
}

void TestZefDelegate::labelsAreFramed() {
    // The label is column 0 of the new row, painted by the plain Delegate rather than the settings
    // delegate.
    const QModelIndex label = addRow(QString(), 258).siblingAtColumn(0);
    m_model->setData(label, QStringLiteral("Count"), Qt::EditRole);
    Delegate delegate(nullptr);
    const QImage painted = rendered([&](QPainter &painter, const QStyleOptionViewItem &option) {
        delegate.paint(&painter, option, label);
    });
    const QColor frame(Qt::lightGray);
    // The top-left and bottom-right corners and the middle of the top edge must all be light grey,
    // which shows the frame runs along the edges.
    QCOMPARE(painted.pixelColor(0, 0), frame);
    QCOMPARE(painted.pixelColor(painted.width() - 1, painted.height() - 1), frame);
    QCOMPARE(painted.pixelColor(painted.width() / 2, 0), frame);
    // The text is drawn inside the frame.
    bool dark = false;
    // Searches only inside the one-pixel border for a pixel darker than lightness 100, taken as
    // label text.
    for (int x = 1; x < painted.width() - 1 && !dark; ++x)
        for (int y = 1; y < painted.height() - 1 && !dark; ++y)
            dark = painted.pixelColor(x, y).lightness() < 100;
    QVERIFY(dark);
}

void TestZefDelegate::cutTextShowsAsToolTip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    const QString longText(QStringLiteral("a long description that cannot fit into the cell"));
    // Text that is cut off in the cell must come back whole as the tooltip; text that fits gives
    // no tooltip.
    QTest::newRow("cut") << longText << longText;
    QTest::newRow("fits") << "short"
                          << "";
}

void TestZefDelegate::cutTextShowsAsToolTip() {
    QFETCH(QString, text);
    QFETCH(QString, tip);
    // Hides any tooltip left over from an earlier row, so QToolTip::text() reflects only this
    // event.
    QToolTip::hideText();
    m_view->resize(300, 200);
    // Without stretching, column 1 stays exactly 120 pixels wide, too narrow for the long text.
    m_view->header()->setStretchLastSection(false);
    m_view->setColumnWidth(0, 100);
    m_view->setColumnWidth(1, 120);
    const QModelIndex index = addRow(text, 258);
    const QRect cell = m_view->visualRect(index);
    QVERIFY(cell.isValid());
    QHelpEvent event(QEvent::ToolTip, cell.center(),
                     m_view->viewport()->mapToGlobal(cell.center()));
    QStyleOptionViewItem option;
    option.initFrom(m_view->viewport());
    option.rect = cell;
    // helpEvent must report that it handled the event only when it shows a tooltip.
    QCOMPARE(m_delegate->helpEvent(&event, m_view.get(), option, index), !tip.isEmpty());
    QCOMPARE(QToolTip::text(), tip);
}

QTEST_MAIN(TestZefDelegate)
#include "test_zef_delegate.moc"
