// Helpers shared by the tree tests: a temporary installation, the fixture workspace and closing
// modal boxes.
#include "tree_test_support.h"

#include "model/workspace.h"
#include "model/zef_files.h"
#include "tests/test_paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace TreeTestSupport {

namespace {

// Prepares what the tree tests stand on. useTemporaryInstallation makes a temporary directory the
// current directory for the whole process, with a .root marker and a zef subdirectory in it, and
// then checks that definitionDirectory resolves to that zef subdirectory. resetWorkspace then
// empties the ZefFiles root and fills the directory with copies of the fixture files. indexAt and
// describe walk any item model by the text of its first column, and ModalAnswerer looks for the
// active message box every 10 ms and answers it. The directory is a function-local static, so it
// lasts until the process exits.
QTemporaryDir &installation() {
    static QTemporaryDir directory;
    return directory;
}

// Resolved once, during static initialization, from the source tree; resetWorkspace only copies
// from it, so tests change only the copies.
const QString fixtureWorkspace = sourcePath(QStringLiteral("tests/tree/fixtures/workspace"));

} // namespace

void useTemporaryInstallation() {
    // QVERIFY and QCOMPARE return from this helper, not from the calling test, so a caller goes on
    // after a failure unless it checks QTest::currentTestFailed.
    QVERIFY(installation().isValid());
    const QDir root(installation().path());
    // With root as the current directory, the comparison below proves that definitionDirectory
    // resolves to root/zef.
    writeFile(root.filePath(QStringLiteral(".root")), QByteArray());
    QVERIFY(root.mkpath(QStringLiteral("zef")));
    QVERIFY(QDir::setCurrent(root.path()));
    // Both sides are canonical, so symbolic links in the temporary path cannot make the same
    // directory compare unequal.
    QCOMPARE(QDir(definitionDirectory()).canonicalPath(),
             QDir(root.filePath(QStringLiteral("zef"))).canonicalPath());
}

QString definitionPath(const QString &fileName) {
    return QDir(definitionDirectory()).filePath(fileName);
}

void clearRoot() {
    const auto root = ZefFiles::instance();
    // Always removing row 0 until none is left means no child is skipped as the rows shift; the
    // changed flag is cleared afterwards, so the root looks unmodified.
    while (root->childCount() > 0)
        root->removeChild(0);
    root->setChanged(false);
}

void resetWorkspace() {
    clearRoot();
    QDir directory(definitionDirectory());
    // removeRecursively deletes the directory itself, so mkpath(".") creates it again; only the
    // plain files at the top of the fixtures are copied.
    QVERIFY(directory.removeRecursively());
    QVERIFY(directory.mkpath(QStringLiteral(".")));
    const QDir fixtures(fixtureWorkspace);
    for (const QString &name : fixtures.entryList(QDir::Files))
        QVERIFY(QFile::copy(fixtures.filePath(name), directory.filePath(name)));
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // The path becomes the failure message, and Truncate drops older content, so the file holds
    // exactly content.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Each segment must match the EditRole text of a column-0 row under the previous match; for
// "a.zef/order", a top-level row named a.zef is found first, then its child named order.
QModelIndex indexAt(const QAbstractItemModel &model, const QString &path) {
    QModelIndex current;
    const QStringList names = path.split(QLatin1Char('/'));
    for (const QString &name : names) {
        QModelIndex found;
        // The search stops at the first match, so with duplicate names the earliest row wins.
        for (int row = 0; row < model.rowCount(current) && !found.isValid(); ++row) {
            const QModelIndex candidate = model.index(row, 0, current);
            if (candidate.data(Qt::EditRole).toString() == name)
                found = candidate;
        }
        // A single missing segment makes the whole path resolve to an invalid index.
        if (!found.isValid())
            return {};
        current = found;
    }
    return current;
}

QString describe(const QAbstractItemModel &model, const QModelIndex &parent, int depth) {
    QString text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Uses the display text, not the EditRole text that indexAt uses, indented by two spaces
        // per level. The recursion is depth-first, so a child appears as "  name" directly under
        // its parent.
        text += QString(depth * 2, QLatin1Char(' ')) % index.data().toString() % QLatin1Char('\n');
        text += describe(model, index, depth + 1);
    }
    return text;
}

// Expects an integer type first and a text second in each recorded call; arguments (2, "saved")
// become "2: saved".
QStringList logLines(const QSignalSpy &spy) {
    QStringList lines;
    for (const QList<QVariant> &arguments : spy)
        lines << QString::number(arguments.at(0).toInt()) % QLatin1String(": ") %
                     arguments.at(1).toString();
    return lines;
}

// The timer polls rather than waits for a signal because it keeps firing inside the event loop
// that a modal box runs.
ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton answer) : m_answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
    m_timer.start(10);
}

const QStringList &ModalAnswerer::texts() const {
    return m_texts;
}

const QStringList &ModalAnswerer::details() const {
    return m_details;
}

void ModalAnswerer::answer() {
    // When the active modal widget is another kind of dialog, or there is none, the cast gives
    // null and this tick does nothing.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    m_texts << box->windowTitle() % QLatin1Char('|') % box->text();
    m_details << box->informativeText();
    // A box without the chosen button is rejected instead, so it is closed all the same.
    if (QAbstractButton *button = box->button(m_answer))
        button->click();
    else
        box->reject();
}

} // namespace TreeTestSupport
