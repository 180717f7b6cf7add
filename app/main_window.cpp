// The editor's main window.
#include "app/main_window.h"

#include "framework/environment_singleton.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(tr("zef_editor") + QStringLiteral(" (") +
                   QString::fromStdString(velmoric::system_type()) + QStringLiteral(")"));
    resize(1000, 600);
}
