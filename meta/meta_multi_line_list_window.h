// Window that edits a ";"-joined list as one line per entry, keeping only name characters.
#pragma once

#include "meta/meta_line_edit_window.h"

class QPlainTextEdit;

class MetaMultiLineListWindow : public MetaLineEditWindow {
    Q_OBJECT

public:
    explicit MetaMultiLineListWindow(QLineEdit *target);

    // Opens a window over target and returns it.
    static MetaMultiLineListWindow *openFor(QLineEdit *target);

protected:
    QString result() const override;

private:
    void checkInsertedText();

    QPlainTextEdit *m_text;
    QString m_acceptedText;
    // Set while the check cuts the text, so that its own change is not checked again.
    bool m_checking = false;
};
