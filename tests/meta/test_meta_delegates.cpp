// Tests of the meta value delegates and the small windows their "..." buttons open.
#include "meta/meta_button_line_edit.h"
#include "meta/meta_check_box_delegate.h"
#include "meta/meta_dictionary_delegate.h"
#include "meta/meta_entry_selection_window.h"
#include "meta/meta_multi_line_list_window.h"
#include "meta/zef_custom_type_model.h"
#include "meta/zef_meta_type_delegate.h"
#include "meta/zef_meta_type_model.h"
#include "meta_test_trees.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Colors is a dictionary whose entries red, green and blue carry the values r, g and b. Mode is an
// enum with one entry, on, whose value is 1.
const std::string customCatalogue =
    "{" +
    record("Colors", "dictionary", "", "",
           "{" + record("red", "", "", "r") + ", " + record("green", "", "", "g") + ", " +
               record("blue", "", "", "b") + "}") +
    ", " + record("Mode", "enum", "", "", "{" + record("on", "", "", "1") + "}") + "}";

// Rows are paint (row 0), switch (row 1) and plain (row 2). Columns are name, type, value and
// array flag, in that order. paint's value is padded with spaces on purpose.
const std::string metaTypeCatalogue = "{" + record("paint", "Colors", "", " red,blue ") + ", " +
                                      record("switch", "Mode", "") + ", " +
                                      record("plain", "string", "", "text") + "}";

// The window a "..." button or a test opened over a line edit.
template <class Window> Window *windowOver(const QLineEdit &lineEdit) {
    // Only direct children are searched, matching windows created with the line edit as their
    // parent.
    return lineEdit.findChild<Window *>(QString(), Qt::FindDirectChildrenOnly);
}

// Searches every descendant push button by its text and returns null when none matches.
QPushButton *button(const QWidget &window, const QString &text) {
    const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
    for (QPushButton *candidate : buttons) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// A failing QVERIFY2 inside this helper returns only from the helper. The test is marked failed,
// but the caller goes on to its next line.
void press(const QWidget &window, const char *text) {
    QPushButton *found = button(window, QString::fromLatin1(text));
    QVERIFY2(found, text);
    found->click();
}

// Texts of the rows and which of them are ticked, as "name" or "[name]".
QString rowsOf(const QWidget &window) {
    // Takes the first table view in the window. Column 0 gives the text and column 1 the check
    // state.
    const auto *view = window.findChild<QTableView *>();
    const QAbstractItemModel *model = view->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, 0).data().toString();
        const bool ticked = model->index(row, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        rows << (ticked ? QLatin1Char('[') + text + QLatin1Char(']') : text);
    }
    return rows.join(QLatin1Char(','));
}

// Windows closed by a test are deleted through deferred-delete events. Sending those events now
// lets a QPointer to the window become null before the next check.
void destroyClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestMetaDelegates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typeDelegateOffersNames_data();
    void typeDelegateOffersNames();
    void typeDelegateStoresWithTypeRole();

    void checkBoxText_data();
    void checkBoxText();
    void checkBoxEditorAndModelData();
    void checkBoxPaintFollowsText();

    void dictionaryEditorForDictionaryAndEnum_data();
    void dictionaryEditorForDictionaryAndEnum();
    void dictionaryEditorStoresTrimmedText();
    void dictionaryButtonOpensEntrySelection();

    void entrySelection_data();
    void entrySelection();
    void entrySelectionUnknownTypeListsCustomTypes();
    void dictionaryValues();
    void windowGoesWithItsLineEdit();

    void multiLineStartsWithLines();
    void multiLineTyping_data();
    void multiLineTyping();
    void multiLinePasteKeepsPartBeforeBadCharacter();
    void multiLineOkAndCancel();

private:
    std::unique_ptr<ZefCustomTypeModel> m_customTypes;
    std::unique_ptr<ZefMetaTypeModel> m_metaTypes;
    std::unique_ptr<QLineEdit> m_lineEdit;
};

// QVector<int> must be a registered metatype for QSignalSpy to record the roles argument of
// dataChanged and for value<QVector<int>>() to read it.
void TestMetaDelegates::initTestCase() {
    qRegisterMetaType<QVector<int>>();
}

// The meta types model keeps a pointer to the custom types model, so it is created after it here
// and reset before it in cleanup.
void TestMetaDelegates::init() {
    m_customTypes = std::make_unique<ZefCustomTypeModel>(treeFromJson(customCatalogue));
    m_metaTypes =
        std::make_unique<ZefMetaTypeModel>(m_customTypes.get(), treeFromJson(metaTypeCatalogue));
    m_lineEdit = std::make_unique<QLineEdit>();
}

void TestMetaDelegates::cleanup() {
    // The line edit goes first, so windows opened over it are destroyed with it before the models
    // they read from.
    m_lineEdit.reset();
    m_metaTypes.reset();
    m_customTypes.reset();
    destroyClosedWindows();
}

// When the cell's text is not one of the offered names, the editor falls back to the first name.
void TestMetaDelegates::typeDelegateOffersNames_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one of the names") << "double"
                                      << "double";
    QTest::newRow("not a name") << "Colors"
                                << "integer";
}

void TestMetaDelegates::typeDelegateOffersNames() {
    QFETCH(QString, cell);
    QFETCH(QString, shown);

    // Column 1 of row 0 is paint's type cell.
    const QModelIndex type = m_metaTypes->index(0, 1);
    m_metaTypes->setData(type, cell);
    ZefMetaTypeDelegate delegate({QStringLiteral("integer"), QStringLiteral("double")});
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), type));
    auto *comboBox = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(comboBox);
    QCOMPARE(comboBox->count(), 2);
    QCOMPARE(comboBox->itemText(1), QStringLiteral("double"));
    delegate.setEditorData(comboBox, type);
    // "Colors" is not in the list, so the combo shows "integer". Writing the editor back then
    // replaces the cell's text with it.
    QCOMPARE(comboBox->currentText(), shown);
    delegate.setModelData(comboBox, m_metaTypes.get(), type);
    QCOMPARE(type.data().toString(), shown);
}

void TestMetaDelegates::typeDelegateStoresWithTypeRole() {
    ZefMetaTypeDelegate delegate({QStringLiteral("integer")});
    // setNames replaces the list given to the constructor, so "integer" is no longer offered and
    // item 0 is "bool".
    delegate.setNames({QStringLiteral("bool"), QStringLiteral("uuid")});
    QWidget parent;
    const QModelIndex type = m_metaTypes->index(2, 1);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), type));
    auto *comboBox = qobject_cast<QComboBox *>(editor.get());
    QCOMPARE(comboBox->itemText(0), QStringLiteral("bool"));
    comboBox->setCurrentIndex(1);
    QSignalSpy changed(m_metaTypes.get(), &QAbstractItemModel::dataChanged);
    delegate.setModelData(comboBox, m_metaTypes.get(), type);
    QCOMPARE(type.data().toString(), QStringLiteral("uuid"));
    QCOMPARE(changed.count(), 1);
    // The single dataChanged signal carries the role list {258} and nothing else.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{258});
}

// Only "", "0" and "false" in any letter case count as off. Anything else is on, including "no",
// "00" and " false", because the text is not trimmed.
void TestMetaDelegates::checkBoxText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");

    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("FALSE") << "FALSE" << false;
    QTest::newRow("FaLsE") << "FaLsE" << false;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << true;
    QTest::newRow("double zero") << "00" << true;
    QTest::newRow("padded false") << " false" << true;
}

void TestMetaDelegates::checkBoxText() {
    QFETCH(QString, text);
    QFETCH(bool, on);

    QCOMPARE(MetaCheckBoxDelegate::isTrueText(text), on);
    // The editor takes the same view of the text through the inherited loading.
    const QModelIndex flag = m_metaTypes->index(0, 3);
    m_metaTypes->setData(flag, text);
    MetaCheckBoxDelegate delegate;
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), flag));
    delegate.setEditorData(editor.get(), flag);
    QCOMPARE(qobject_cast<QCheckBox *>(editor.get())->isChecked(), on);
}

// A ticked box is stored as bool true under EditRole, shows as "true", and is announced with
// EditRole alone.
void TestMetaDelegates::checkBoxEditorAndModelData() {
    MetaCheckBoxDelegate delegate;
    QWidget parent;
    const QModelIndex flag = m_metaTypes->index(0, 3);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), flag));
    auto *checkBox = qobject_cast<QCheckBox *>(editor.get());
    QVERIFY(checkBox);
    checkBox->setChecked(true);
    QSignalSpy changed(m_metaTypes.get(), &QAbstractItemModel::dataChanged);
    delegate.setModelData(checkBox, m_metaTypes.get(), flag);
    QCOMPARE(flag.data(Qt::EditRole), QVariant(true));
    QCOMPARE(flag.data().toString(), QStringLiteral("true"));
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{Qt::EditRole});
}

// Each text is painted into a fresh 40×20 white image. Texts that isTrueText treats alike must
// produce identical pixels, and "false" must differ from "yes".
void TestMetaDelegates::checkBoxPaintFollowsText() {
    MetaCheckBoxDelegate delegate;
    const QModelIndex flag = m_metaTypes->index(0, 3);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 20);
    option.state = QStyle::State_Enabled;
    const auto render = [&](const QString &text) {
        m_metaTypes->setData(flag, text);
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, flag);
        return image;
    };
    const QImage yes = render(QStringLiteral("yes"));
    QCOMPARE(render(QStringLiteral("true")), yes);
    QCOMPARE(render(QStringLiteral("0")), render(QStringLiteral("False")));
    QVERIFY(render(QStringLiteral("false")) != yes);
}

// Rows 0 and 1 have the types Colors and Mode, which get the composite editor. Row 2's string type
// gets a plain line edit.
void TestMetaDelegates::dictionaryEditorForDictionaryAndEnum_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("composite");

    QTest::newRow("dictionary") << 0 << true;
    QTest::newRow("enum") << 1 << true;
    QTest::newRow("string") << 2 << false;
}

void TestMetaDelegates::dictionaryEditorForDictionaryAndEnum() {
    QFETCH(int, row);
    QFETCH(bool, composite);

    MetaDictionaryDelegate delegate;
    QWidget parent;
    const QModelIndex value = m_metaTypes->index(row, 2);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), value));
    QVERIFY(editor);
    // The composite editor is recognised by its QLineEdit named "line_edit". The plain editor has
    // no such child.
    const auto *lineEdit = editor->findChild<QLineEdit *>(QStringLiteral("line_edit"));
    QCOMPARE(lineEdit != nullptr, composite);
    if (!composite)
        return;
    QCOMPARE(lineEdit->text(), value.data().toString());
    const auto *layout = qobject_cast<QHBoxLayout *>(editor->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins());
    const QPushButton *dots = button(*editor, QStringLiteral("..."));
    QVERIFY(dots);
    QCOMPARE(dots->maximumWidth(), 20);
}

// The composite editor's text is trimmed before it is stored, and the change is signalled with
// EditRole.
void TestMetaDelegates::dictionaryEditorStoresTrimmedText() {
    MetaDictionaryDelegate delegate;
    QWidget parent;
    const QModelIndex value = m_metaTypes->index(0, 2);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), value));
    editor->findChild<QLineEdit *>(QStringLiteral("line_edit"))->setText(QStringLiteral("  x "));
    QSignalSpy changed(m_metaTypes.get(), &QAbstractItemModel::dataChanged);
    delegate.setModelData(editor.get(), m_metaTypes.get(), value);
    QCOMPARE(value.data().toString(), QStringLiteral("x"));
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{Qt::EditRole});

    // Any other editor is written the inherited way, untrimmed.
    const QModelIndex plain = m_metaTypes->index(2, 2);
    std::unique_ptr<QWidget> other(delegate.createEditor(&parent, QStyleOptionViewItem(), plain));
    qobject_cast<QLineEdit *>(other.get())->setText(QStringLiteral(" y "));
    delegate.setModelData(other.get(), m_metaTypes.get(), plain);
    QCOMPARE(plain.data().toString(), QStringLiteral(" y "));
}

// "..." opens the entry selection over the editor's line edit. Names already in the text start
// ticked, and Ok writes the ticked names back.
void TestMetaDelegates::dictionaryButtonOpensEntrySelection() {
    MetaDictionaryDelegate delegate;
    QWidget parent;
    const QModelIndex value = m_metaTypes->index(0, 2);
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), value));
    auto *lineEdit = editor->findChild<QLineEdit *>(QStringLiteral("line_edit"));
    lineEdit->setText(QStringLiteral("red,blue"));
    press(*editor, "...");
    // Found as a direct child of the line edit, yet a top-level window that is visible and
    // non-modal.
    QPointer<MetaEntrySelectionWindow> window = windowOver<MetaEntrySelectionWindow>(*lineEdit);
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(rowsOf(*window), QStringLiteral("[red],green,[blue]"));
    press(*window, "Ok");
    destroyClosedWindows();
    QVERIFY(!window);
    QCOMPARE(lineEdit->text(), QStringLiteral("red,blue"));
}

// Ok writes the ticked names in row order, joined by commas. A name is ticked only on an exact
// match, so " red" does not tick red. Names that match no row are dropped on Ok, and Cancel leaves
// the text as it was.
void TestMetaDelegates::entrySelection_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("toggle");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");

    QTest::newRow("ok keeps row order") << "blue,red"
                                        << "[red],green,[blue]" << QStringList() << "Ok"
                                        << "red,blue";
    QTest::newRow("ok with nothing ticked")
        << "red"
        << "[red],green,blue" << QStringList{QStringLiteral("red")} << "Ok"
        << "";
    QTest::newRow("space before a name")
        << " red,blue"
        << "red,green,[blue]" << QStringList{QStringLiteral("green")} << "Ok"
        << "green,blue";
    QTest::newRow("unknown names are dropped") << "pink,green"
                                               << "red,[green],blue" << QStringList() << "Ok"
                                               << "green";
    QTest::newRow("cancel keeps the text")
        << "pink"
        << "red,green,blue" << QStringList{QStringLiteral("red")} << "Cancel"
        << "pink";
}

void TestMetaDelegates::entrySelection() {
    QFETCH(QString, selection);
    QFETCH(QString, rows);
    QFETCH(QStringList, toggle);
    QFETCH(QString, button);
    QFETCH(QString, result);

    m_lineEdit->setText(selection);
    // Colors is passed as the type whose entries become the rows.
    QPointer<MetaEntrySelectionWindow> window = MetaEntrySelectionWindow::openEntrySelection(
        m_lineEdit.get(), m_customTypes.get(), QStringLiteral("Colors"));
    QVERIFY(window->isVisible());
    QCOMPARE(rowsOf(*window), rows);
    auto *model = qobject_cast<QStandardItemModel *>(window->findChild<QTableView *>()->model());
    // The first column is headed "types" and the tick column has no header.
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("types"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString());
    for (const QString &name : toggle) {
        // findItems searches column 0 by default. The tick item sits in column 1 of the same row
        // and is flipped between checked and unchecked.
        QStandardItem *tick = model->item(model->findItems(name).first()->row(), 1);
        tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // The temporary from toLatin1 lives until the end of the full expression, so its data is valid
    // for the whole call.
    press(*window, button.toLatin1().constData());
    QVERIFY(!window->isVisible());
    destroyClosedWindows();
    QVERIFY(!window);
    QCOMPARE(m_lineEdit->text(), result);
}

// For a name that matches no custom type, the rows are the custom type names in model order.
void TestMetaDelegates::entrySelectionUnknownTypeListsCustomTypes() {
    QPointer<MetaEntrySelectionWindow> window = MetaEntrySelectionWindow::openEntrySelection(
        m_lineEdit.get(), m_customTypes.get(), QStringLiteral("NoSuchType"));
    QCOMPARE(rowsOf(*window), QStringLiteral("Colors,Mode"));
    press(*window, "Cancel");
}

// Rows are the values of those Colors entries whose names appear in the fourth argument, in the
// dictionary's own order: green gives g and blue gives b, while pink matches nothing. The line
// edit's "b" ticks its row, and "r" has no row. Ticking g and pressing Ok gives "g,b".
void TestMetaDelegates::dictionaryValues() {
    m_lineEdit->setText(QStringLiteral("b,r"));
    QPointer<MetaEntrySelectionWindow> window = MetaEntrySelectionWindow::openDictionaryValues(
        m_lineEdit.get(), m_customTypes.get(), QStringLiteral("Colors"),
        QStringLiteral("green,blue,pink"));
    QCOMPARE(rowsOf(*window), QStringLiteral("g,[b]"));
    auto *model = qobject_cast<QStandardItemModel *>(window->findChild<QTableView *>()->model());
    model->item(0, 1)->setCheckState(Qt::Checked);
    press(*window, "Ok");
    QCOMPARE(m_lineEdit->text(), QStringLiteral("g,b"));
    destroyClosedWindows();
    QVERIFY(!window);

    // An enumeration offers its entries' values alike.
    window = MetaEntrySelectionWindow::openDictionaryValues(
        m_lineEdit.get(), m_customTypes.get(), QStringLiteral("Mode"), QStringLiteral("on"));
    QCOMPARE(rowsOf(*window), QStringLiteral("1"));
    press(*window, "Cancel");
    QCOMPARE(m_lineEdit->text(), QStringLiteral("g,b"));
}

// Both windows are children of the line edit, so deleting it deletes them at once, with no events
// processed.
void TestMetaDelegates::windowGoesWithItsLineEdit() {
    QPointer<MetaEntrySelectionWindow> entries = MetaEntrySelectionWindow::openEntrySelection(
        m_lineEdit.get(), m_customTypes.get(), QStringLiteral("Colors"));
    QPointer<MetaMultiLineListWindow> lines = MetaMultiLineListWindow::openFor(m_lineEdit.get());
    // A view that closes the cell editor takes the open windows with it.
    m_lineEdit.reset();
    QVERIFY(!entries);
    QVERIFY(!lines);
}

// The semicolon-separated text opens as one line per item.
void TestMetaDelegates::multiLineStartsWithLines() {
    m_lineEdit->setText(QStringLiteral("alpha;beta_x;-c"));
    QPointer<MetaMultiLineListWindow> window = MetaMultiLineListWindow::openFor(m_lineEdit.get());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(window->findChild<QPlainTextEdit *>()->toPlainText(),
             QStringLiteral("alpha\nbeta_x\n-c"));
    press(*window, "Cancel");
    destroyClosedWindows();
    QVERIFY(!window);
    QCOMPARE(m_lineEdit->text(), QStringLiteral("alpha;beta_x;-c"));
}

void TestMetaDelegates::multiLineTyping_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    // Letters, "-" and "_" can be typed, while a space and a typed digit are dropped. Starting
    // from "a1" with the cursor at 2, typing "b2" gives "a1b": the digit already in the text
    // stays, b is kept and the typed 2 is lost.
    QTest::newRow("name characters") << "" << 0 << "a-B_c"
                                     << "a-B_c";
    QTest::newRow("digit at the end") << "ab" << 2 << "1"
                                      << "ab";
    QTest::newRow("space is dropped") << "x" << 1 << " y"
                                      << "xy";
    QTest::newRow("digit in the middle keeps the rest") << "abcd" << 2 << "7"
                                                        << "abcd";
    QTest::newRow("after an old digit") << "a1" << 2 << "b2"
                                        << "a1b";
}

void TestMetaDelegates::multiLineTyping() {
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, text);

    m_lineEdit->setText(start);
    auto *window = MetaMultiLineListWindow::openFor(m_lineEdit.get());
    auto *edit = window->findChild<QPlainTextEdit *>();
    QTextCursor position = edit->textCursor();
    position.setPosition(cursor);
    edit->setTextCursor(position);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->toPlainText(), text);
    // Return starts exactly one new line, which the newline count of 1 confirms since no start
    // text has a semicolon.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("z"));
    QCOMPARE(edit->toPlainText().count(QLatin1Char('\n')), 1);
    press(*window, "Cancel");
}

// The pasted "\nab1cd" is kept only up to the digit, so "cd" is lost as well although it is valid.
// Ok joins the lines with semicolons.
void TestMetaDelegates::multiLinePasteKeepsPartBeforeBadCharacter() {
    m_lineEdit->setText(QStringLiteral("one;two"));
    auto *window = MetaMultiLineListWindow::openFor(m_lineEdit.get());
    auto *edit = window->findChild<QPlainTextEdit *>();
    edit->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("\nab1cd"));
    edit->paste();
    QCOMPARE(edit->toPlainText(), QStringLiteral("one\ntwo\nab"));
    press(*window, "Ok");
    QCOMPARE(m_lineEdit->text(), QStringLiteral("one;two;ab"));
}

void TestMetaDelegates::multiLineOkAndCancel() {
    m_lineEdit->setText(QStringLiteral("a"));
    QPointer<MetaMultiLineListWindow> window = MetaMultiLineListWindow::openFor(m_lineEdit.get());
    auto *edit = window->findChild<QPlainTextEdit *>();
    edit->moveCursor(QTextCursor::End);
    // Return followed by "b" adds a second line. Ok writes "a;b" back to the line edit and closes
    // the window, which the deferred deletes then destroy.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("b"));
    press(*window, "Ok");
    QCOMPARE(m_lineEdit->text(), QStringLiteral("a;b"));
    destroyClosedWindows();
    QVERIFY(!window);
}

// QTEST_MAIN creates a full application object, which the widgets, painting and clipboard in these
// tests need.
QTEST_MAIN(TestMetaDelegates)
#include "test_meta_delegates.moc"
