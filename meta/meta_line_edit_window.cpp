// Small non-blocking window that edits the text of a line edit and writes it back on "Ok".
#include "meta/meta_line_edit_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MetaLineEditWindow::MetaLineEditWindow(QLineEdit *target)
    : QWidget(target, Qt::Window), m_target(target), m_contentLayout(new QVBoxLayout) {
    // Both "Ok" and "Cancel" close the window and so delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *okButton = new QPushButton(tr("Ok"), this);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    // "Ok" writes result() into the target and closes; "Cancel" only closes and leaves the
    // target's text as it was.
    connect(okButton, &QPushButton::clicked, this, &MetaLineEditWindow::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    // The content layout is added first, so subclass content sits above the buttons.
    layout->addLayout(m_contentLayout);
    layout->addLayout(buttons);
}

void MetaLineEditWindow::open() {
    // show() returns at once, so the caller goes on while the window stays open.
    show();
    activateWindow();
    raise();
}

void MetaLineEditWindow::accept() {
    // result() is read before close(), since closing schedules the window's deletion.
    m_target->setText(result());
    close();
}
