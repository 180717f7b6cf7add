// Times what the main window does over a loaded workspace, as the user meets it: typing in the
// search field with the tree expanded, the first hit shown, expanding all and saving all.
#include "window_bench.h"

#include "bench_timing.h"
#include "durable_write.h"
#include "timed_application.h"

#include "app/log_table.h"
#include "app/main_window.h"
#include "model/tree_object.h"
#include "model/workspace.h"
#include "tree/search/name_search.h"
#include "tree/zef_tree_model.h"
#include "tree/zef_tree_widget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

// Each round types the pattern twice: once ending with Return and once without.
const int typingRounds = 5;
const int saveRounds = 5;
// Upper bound on the files save all is measured over.
const int maxChangedFiles = 1000;
// A quick typist's pause between two keys.
const int keyPause = 60;

// Notes that a widget was painted while a condition held.
class PaintWatcher : public QObject {
public:
    // An empty condition counts every paint; the filter goes away with the watcher, so a watcher
    // on the stack watches only while it lives.
    explicit PaintWatcher(QWidget *widget, std::function<bool()> condition = {})
        : m_condition(std::move(condition)) {
        widget->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && (!m_condition || m_condition()))
            painted = true;
        // Returns false so that the paint is still delivered to the widget.
        return false;
    }

private:
    std::function<bool()> m_condition;
};

// Needs at least one value; for an even count the median is the upper middle value, e.g. {3, 1, 4,
// 2} sorts to {1, 2, 3, 4} and gives median 3, least 1, most 4.
Timing summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// CPU time of every thread of the process, so work done off the GUI thread counts as well.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Both sides with their medians and ranges, and the ratio of the medians.
void reportAgainstReference(const char *measure, const std::vector<double> &window,
                            const std::vector<double> &reference, double target) {
    const Timing windowTiming = summary(window);
    const Timing referenceTiming = summary(reference);
    report(qPrintable(QStringLiteral("save all, window (%1)").arg(QLatin1String(measure))),
           windowTiming);
    report(
        qPrintable(QStringLiteral("same bytes written durably (%1)").arg(QLatin1String(measure))),
        referenceTiming);
    // The ratio compares medians only; a target of 0 prints the ratio with no target.
    benchOut() << "save all / reference, " << measure << ": "
               << QString::number(windowTiming.median / referenceTiming.median, 'f', 2);
    if (target > 0)
        benchOut() << " (target " << target << ")";
    benchOut() << Qt::endl;
}

double elapsedMs(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

WindowBench::WindowBench(TimedApplication &application, ZefTreeModel &model, const QString &pattern)
    : m_application(application), m_model(model), m_pattern(pattern),
      m_window(new MainWindow(&model)) {
    // Both widgets are found by their object names in the main window.
    m_tree = m_window->findChild<ZefTreeWidget *>(QStringLiteral("treeWidget"));
    m_search = m_window->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    m_window->resize(1400, 900);
    m_window->show();
    // After the window is exposed, 200 ms of events let startup work finish before anything is
    // timed.
    if (!QTest::qWaitForWindowExposed(m_window))
        benchOut() << "the window was not exposed" << Qt::endl;
    handleEventsFor(200);
}

WindowBench::~WindowBench() {
    // Closing would ask about unsaved changes.
    delete m_window;
}

void WindowBench::handleEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Each processEvents call takes at most 5 ms, so the loop runs for at least the given time and
    // at most a few milliseconds more.
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void WindowBench::waitForPaint() {
    PaintWatcher watcher(m_tree->viewport());
    // Asks for a repaint, then handles events until the viewport has painted, giving up after 60
    // seconds.
    m_tree->viewport()->update();
    QElapsedTimer timer;
    timer.start();
    while (!watcher.painted && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool WindowBench::waitForFirstHit() {
    // A paint counts only once the current item is named as the first hit, so a paint of an
    // earlier state is not taken for the hit shown.
    PaintWatcher watcher(m_tree->viewport(), [this] {
        return m_tree->currentIndex().data(Qt::EditRole).toString() == m_firstHit;
    });
    QElapsedTimer timer;
    timer.start();
    while (!watcher.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // False when no such paint came within 10 seconds.
    return watcher.painted;
}

void WindowBench::expandAll() {
    // Each timed expand starts from a collapsed, painted tree, prepared by the second function.
    report("expand all, to the tree painted", measure(
                                                  [&](int) {
                                                      m_tree->slotExpand();
                                                      waitForPaint();
                                                  },
                                                  [&](int) {
                                                      m_tree->slotCollapse();
                                                      waitForPaint();
                                                  },
                                                  5));
    // Leaves the tree expanded for the search that follows.
    m_tree->slotExpand();
    waitForPaint();
}

void WindowBench::clearSearch() {
    m_search->clear();
    // The tree is searched for nothing and the current index put on the first file, so that the
    // first hit of the next round is a change waitForFirstHit can see; 300 ms let queued work
    // settle.
    m_tree->slotFind(QString());
    m_tree->setCurrentIndex(m_model.index(0, 0));
    handleEventsFor(300);
}

void WindowBench::typeAllButLast(std::vector<double> &keyTimes) {
    for (int i = 0; i + 1 < m_pattern.size(); ++i) {
        QElapsedTimer key;
        key.start();
        QTest::keyClick(m_search, m_pattern.at(i).toLatin1());
        keyTimes.push_back(elapsedMs(key));
        handleEventsFor(keyPause);
    }
}

void WindowBench::typeSearch() {
    // The first hit is taken from a walk of the model itself; with no hits, value(0) gives an
    // invalid index whose name is empty.
    m_firstHit = NameSearch::findAll(m_model, m_pattern).value(0).data(Qt::EditRole).toString();
    std::vector<double> keyTimes;
    std::vector<double> longest;
    std::vector<double> withReturn;
    std::vector<double> afterPause;
    QString longestWhat;
    const char last = m_pattern.at(m_pattern.size() - 1).toLatin1();
    for (int round = 0; round < typingRounds; ++round) {
        // The user ends with Return.
        clearSearch();
        // Reset before typing, so the longest stretch covers the keys, Return, the hit and the 300
        // ms after it.
        m_application.resetLongest();
        typeAllButLast(keyTimes);
        QElapsedTimer shown;
        shown.start();
        QTest::keyClick(m_search, last);
        QTest::keyClick(m_search, Qt::Key_Return);
        if (!waitForFirstHit())
            benchOut() << "the first hit was never shown; current: "
                       << m_tree->currentIndex().data(Qt::EditRole).toString() << Qt::endl;
        // From the last key to the hit painted, including Return.
        withReturn.push_back(elapsedMs(shown));
        handleEventsFor(300);
        longest.push_back(m_application.longestMs());
        // Only the last round's description is kept and printed.
        longestWhat = m_application.longestWhat();

        // The user stops typing.
        clearSearch();
        // The second half does not reset the longest stretch and does not read it.
        typeAllButLast(keyTimes);
        shown.start();
        QTest::keyClick(m_search, last);
        if (!waitForFirstHit())
            benchOut() << "the first hit was never shown; current: "
                       << m_tree->currentIndex().data(Qt::EditRole).toString() << ", first "
                       << m_firstHit << Qt::endl;
        afterPause.push_back(elapsedMs(shown));
    }
    // Holds the keys of both halves of every round: 2 * 5 * (pattern length - 1) values.
    report("search field: one keystroke, tree expanded", summary(keyTimes), 16);
    report("search field: longest event while typing", summary(longest), 16);
    benchOut() << "  (last round's longest: " << longestWhat << ")" << Qt::endl;
    report("search: last key and Return to the hit painted", summary(withReturn), 50);
    report("search: last key to the hit painted, no Return", summary(afterPause));
}

void WindowBench::saveAll() {
    // Marks the first child of each of the first count top-level rows as changed.
    const auto markFiles = [&](int count) {
        for (int row = 0; row < count; ++row)
            m_model.markChanged(m_model.index(0, 0, m_model.index(row, 0)));
    };
    int files = 0;
    // Counts the leading top-level rows that are modules, stopping at the first that is not or at
    // 1,000.
    while (files < maxChangedFiles && files < m_model.rowCount() &&
           m_model.node(m_model.index(files, 0))->kind() == TreeObject::ModuleKind)
        ++files;
    // The first save writes what the earlier steps changed too; the rounds then write the same.
    markFiles(files);
    m_tree->slotSaveAllMenu();
    const QDir directory(definitionDirectory());
    QDir reference(directory.filePath(QStringLiteral("../reference")));
    reference.mkpath(QStringLiteral("."));
    QVector<QByteArray> contents;
    QStringList names;
    for (int row = 0; row < files; ++row) {
        names << m_model.node(m_model.index(row, 0))->name();
        QFile file(directory.filePath(names.last()));
        // Read after the first save, so the reference writes exactly the bytes the window wrote;
        // an unreadable file gives an empty content.
        contents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        // One untimed write first, so every reference file exists before the rounds, as the
        // window's files do.
        writeDurably(reference.filePath(names.last()), contents.last());
    }

    std::vector<double> window, windowCpu, raw, rawCpu, longest;
    auto *log = m_window->findChild<LogTable *>(QStringLiteral("logTable"));
    const auto runWindow = [&] {
        // Each round clears the log, marks the same files again and handles the events this causes
        // before the clock starts, so that work is not timed.
        log->clearRecords();
        markFiles(files);
        QCoreApplication::processEvents();
        m_application.resetLongest();
        const double cpu = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        // From the event loop, as the toolbar button runs it.
        bool done = false;
        // Queued, so the save runs inside the event loop where notify measures its longest
        // stretch; the loop below polls until the save has returned.
        QMetaObject::invokeMethod(
            m_tree,
            [&] {
                m_tree->slotSaveAllMenu();
                done = true;
            },
            Qt::QueuedConnection);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window.push_back(elapsedMs(timer));
        windowCpu.push_back(processCpuMs() - cpu);
        longest.push_back(m_application.longestMs());
        if (m_model.hasUnsavedChanges())
            benchOut() << "save all left changes unsaved" << Qt::endl;
    };
    const auto runReference = [&] {
        const double cpu = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < files; ++i) {
            // The same names and bytes, written one file at a time with nothing of the editor in
            // between.
            if (!writeDurably(reference.filePath(names.at(i)), contents.at(i)))
                benchOut() << "the reference could not write " << names.at(i) << Qt::endl;
        }
        raw.push_back(elapsedMs(timer));
        rawCpu.push_back(processCpuMs() - cpu);
    };
    // The order alternates, so neither side always runs straight after the other's writes.
    for (int round = 0; round < saveRounds; ++round) {
        if (round % 2 == 0) {
            runWindow();
            runReference();
        } else {
            runReference();
            runWindow();
        }
    }
    qint64 bytes = 0;
    for (const QByteArray &content : qAsConst(contents))
        bytes += content.size();
    // Whole megabytes by integer division, so less than 1 MiB prints 0.
    benchOut() << "save all: " << files << " changed files, " << bytes / (1024 * 1024) << " MB"
               << Qt::endl;
    // Wall time is compared with a target ratio of 1.3; CPU time with none.
    reportAgainstReference("wall", window, raw, 1.3);
    reportAgainstReference("process CPU", windowCpu, rawCpu, 0);
    report("save all: longest event of the window", summary(longest), 16);
    benchOut() << "  (last round's longest: " << m_application.longestWhat() << ")" << Qt::endl;
}
