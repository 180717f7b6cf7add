// The editor's start-up under test: the real process entry, plus a watcher that
// reports and closes every modal box so that tests never wait on a user.
#include "app/interface_language.h"
#include "app/process_entry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <cstdio>

namespace {

void closeModalBoxes() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    std::printf("box icon=%d title=%s text=%s style=%s language=%s\n", static_cast<int>(box->icon()),
                qPrintable(box->windowTitle()), qPrintable(box->text()),
                qPrintable(QApplication::style()->objectName()), interfaceLanguage().c_str());
    std::fflush(stdout);
    box->button(QMessageBox::Ok)->click();
}

void watchForBoxes() {
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &closeModalBoxes);
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForBoxes)

int main(int argc, char **argv) { return process_entry(argc, argv); }
