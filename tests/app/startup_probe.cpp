// The editor's start-up under test: the real process entry, plus a watcher that
// reports and closes every modal box and the main window so that tests never wait on a user.
#include "app/interface_language.h"
#include "app/process_entry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <cstdio>

namespace {

// For each visible main window, prints its menu titles joined by '|' and the interface language on
// one flushed line, then closes the window.
void closeMainWindow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *window = qobject_cast<QMainWindow *>(widget);
        if (!window || !window->isVisible())
            continue;
        QStringList menus;
        const QList<QAction *> actions = window->menuBar()->actions();
        for (const QAction *action : actions)
            menus << action->text();
        std::printf("window menus=%s language=%s\n", qPrintable(menus.join(QLatin1Char('|'))),
                    interfaceLanguage().c_str());
        std::fflush(stdout);
        window->close();
    }
}

// Called on each timer tick. An open message box is reported and dismissed with its Ok button;
// only when no modal box is open is the main window closed, so boxes are dealt with before the
// window.
void closeModalBoxes() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        closeMainWindow();
        return;
    }
    std::printf("box icon=%d title=%s text=%s style=%s language=%s\n",
                static_cast<int>(box->icon()), qPrintable(box->windowTitle()),
                qPrintable(box->text()), qPrintable(QApplication::style()->objectName()),
                interfaceLanguage().c_str());
    std::fflush(stdout);
    box->button(QMessageBox::Ok)->click();
}

// The timer belongs to the application object and polls every 20 ms for as long as it exists.
void watchForBoxes() {
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &closeModalBoxes);
    timer->start(20);
}

} // namespace

// Qt runs watchForBoxes as soon as the application object is constructed, before process_entry
// shows anything.
Q_COREAPP_STARTUP_FUNCTION(watchForBoxes)

int main(int argc, char **argv) {
    return process_entry(argc, argv);
}
