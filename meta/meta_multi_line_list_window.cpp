// Window that edits a ";"-joined list as one line per entry, keeping only name characters.
#include "meta/meta_multi_line_list_window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QChar listSeparator = QLatin1Char(';');
const QChar lineBreak = QLatin1Char('\n');

bool isNameCharacter(QChar character) {
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z_\\-\\n]$"));
    return allowed.match(QString(character)).hasMatch();
}

} // namespace

MetaMultiLineListWindow::MetaMultiLineListWindow(QLineEdit *target)
    : MetaLineEditWindow(target), m_text(new QPlainTextEdit(this)) {
    m_acceptedText = target->text().replace(listSeparator, lineBreak);
    m_text->setPlainText(m_acceptedText);
    contentLayout()->addWidget(m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this,
            &MetaMultiLineListWindow::checkInsertedText);
}

MetaMultiLineListWindow *MetaMultiLineListWindow::openFor(QLineEdit *target) {
    auto *window = new MetaMultiLineListWindow(target);
    window->open();
    return window;
}

QString MetaMultiLineListWindow::result() const {
    return m_text->toPlainText().replace(lineBreak, listSeparator);
}

// Finds what the change inserted by comparing with the last accepted text, so that typed and
// pasted text are checked alike and text around the insertion is kept: the insertion is cut
// at its first character that is no name character.
void MetaMultiLineListWindow::checkInsertedText() {
    if (m_checking)
        return;
    const QString text = m_text->toPlainText();
    const int shorter = std::min(text.size(), m_acceptedText.size());
    int prefix = 0;
    while (prefix < shorter && text.at(prefix) == m_acceptedText.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix && text.at(text.size() - 1 - suffix) ==
                                            m_acceptedText.at(m_acceptedText.size() - 1 - suffix))
        ++suffix;
    const int insertionEnd = text.size() - suffix;
    int bad = prefix;
    while (bad < insertionEnd && isNameCharacter(text.at(bad)))
        ++bad;
    if (bad < insertionEnd) {
        m_checking = true;
        QTextCursor cursor = m_text->textCursor();
        cursor.setPosition(bad);
        cursor.setPosition(insertionEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_text->setTextCursor(cursor);
        m_checking = false;
    }
    m_acceptedText = m_text->toPlainText();
}
