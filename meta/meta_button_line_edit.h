// Cell editor made of a line edit named "line_edit" and a "..." button that opens a helper window.
#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

class MetaButtonLineEdit : public QWidget {
    Q_OBJECT

public:
    MetaButtonLineEdit(const QString &text, QWidget *parent);

    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPushButton *button() const { return m_button; }

    // The trimmed text of the child line edit named "line_edit" of an editor, or no value when
    // the editor has none.
    static std::optional<QString> trimmedText(const QWidget *editor);

protected:
    // The view watches this widget, not the line edit that has the focus: it must learn when
    // the focus leaves the line edit, or text typed there is never committed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_lineEdit;
    QPushButton *m_button;
};
