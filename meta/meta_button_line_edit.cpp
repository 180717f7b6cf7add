// Cell editor made of a line edit named "line_edit" and a "..." button that opens a helper window.
#include "meta/meta_button_line_edit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

MetaButtonLineEdit::MetaButtonLineEdit(const QString &text, QWidget *parent)
    : QWidget(parent), m_lineEdit(new QLineEdit(text, this)),
      m_button(new QPushButton(QStringLiteral("..."), this)) {
    m_lineEdit->setObjectName(QStringLiteral("line_edit"));
    m_button->setMaximumWidth(20);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_button);
    // The line edit takes the keyboard when the view opens the editor.
    setFocusProxy(m_lineEdit);
    m_lineEdit->installEventFilter(this);
}

bool MetaButtonLineEdit::eventFilter(QObject *watched, QEvent *event) {
    // The view's filter on this widget tells a move to the "..." button or to its window (both
    // inside the editor) from one that leaves the editor.
    if (watched == m_lineEdit && event->type() == QEvent::FocusOut)
        QCoreApplication::sendEvent(this, event);
    return QWidget::eventFilter(watched, event);
}

std::optional<QString> MetaButtonLineEdit::trimmedText(const QWidget *editor) {
    const auto *lineEdit = editor->findChild<QLineEdit *>(QStringLiteral("line_edit"));
    if (!lineEdit)
        return std::nullopt;
    return lineEdit->text().trimmed();
}
