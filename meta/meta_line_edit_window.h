// Small non-blocking window that edits the text of a line edit and writes it back on "Ok".
#pragma once

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

class MetaLineEditWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the window and brings it to the front without blocking the caller.
    void open();

protected:
    // The window is a child of target, so it goes away with the cell editor that holds target.
    explicit MetaLineEditWindow(QLineEdit *target);

    QLineEdit *target() const { return m_target; }
    // Subclasses put their content here, above the "Ok"/"Cancel" row.
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    // The text "Ok" writes into the target.
    virtual QString result() const = 0;

private:
    void accept();

    QLineEdit *m_target;
    QVBoxLayout *m_contentLayout;
};
