// Cell editor made of a line edit named "line_edit" and a "..." button that opens a helper window.
#include "meta/meta_button_line_edit.h"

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
}

std::optional<QString> MetaButtonLineEdit::trimmedText(const QWidget *editor) {
    const auto *lineEdit = editor->findChild<QLineEdit *>(QStringLiteral("line_edit"));
    if (!lineEdit)
        return std::nullopt;
    return lineEdit->text().trimmed();
}
