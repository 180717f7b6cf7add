// Times what the main window does over a loaded workspace, as the user meets it: typing in the
// search field with the tree expanded, the first hit shown, expanding all and saving all.
#pragma once

#include <QString>

#include <vector>

class MainWindow;
class QLineEdit;
class QWidget;
class TimedApplication;
class ZefTreeModel;
class ZefTreeWidget;

class WindowBench {
public:
    WindowBench(TimedApplication &application, ZefTreeModel &model, const QString &pattern);
    ~WindowBench();

    void expandAll();
    void typeSearch();
    void saveAll();

private:
    // Types the pattern but its last character, a key at a typist's pace; returns the
    // milliseconds of each key's handling appended to keyTimes.
    void typeAllButLast(std::vector<double> &keyTimes);
    void clearSearch();
    // Handles events until the first hit is current and the tree was painted since.
    bool waitForFirstHit();
    void waitForPaint();
    void handleEventsFor(int milliseconds);

    TimedApplication &m_application;
    ZefTreeModel &m_model;
    QString m_pattern;
    QString m_firstHit;
    MainWindow *m_window;
    ZefTreeWidget *m_tree;
    QLineEdit *m_search;
};
