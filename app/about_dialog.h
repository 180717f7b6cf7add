// The About box: the product, what it does, its maker and its version.
#pragma once

#include <QDialog>

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // The maker's name links to the installed README when there is one at readme.
    AboutDialog(const QString &readme, QWidget *parent);

    // Where an installation keeps its README, below the installation base directory.
    static QString readmePath(const QString &baseDirectory);
};
