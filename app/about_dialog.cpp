// The About box: the product, what it does, its maker and its version.
#include "app/about_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Top-aligned, justified and word-wrapped with a 5-pixel margin, so a long text breaks into lines
// inside the dialog instead of widening it.
QLabel *textLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignTop | Qt::AlignJustify);
    label->setWordWrap(true);
    label->setMargin(5);
    return label;
}

} // namespace

// Only joins the fixed relative path to baseDirectory; whether a file is there is tested by the
// constructor, not here.
QString AboutDialog::readmePath(const QString &baseDirectory) {
    return QDir(baseDirectory).filePath(QStringLiteral("share/doc/zef-editor/README.md"));
}

AboutDialog::AboutDialog(const QString &readme, QWidget *parent) : QDialog(parent) {
    // One resource image serves both as the window icon and as the picture beside the text.
    const QPixmap picture(QStringLiteral(":/img/recovery.png"));
    setWindowIcon(picture);
    setWindowTitle(QObject::tr("About"));

    auto *pictureLabel = new QLabel(this);
    pictureLabel->setPixmap(picture);

    auto *product = new QLabel(QObject::tr("ZEF Editor"), this);
    product->setStyleSheet(QStringLiteral("QLabel { color : blue; }"));
    QFont productFont = product->font();
    productFont.setWeight(75);
    productFont.setPointSize(14);
    product->setFont(productFont);

    // No address to point at but the documentation installed with the program.
    const QString makerName = QObject::tr("Velmoric Tools") + QLatin1Char('.');
    auto *maker = new QLabel(this);
    // An empty readme, as showAbout passes when no installation base is found, fails this test
    // too, so the maker then shows as plain text.
    if (QFileInfo::exists(readme)) {
        // The label reads this as rich text, hence the escaped name; setOpenExternalLinks lets a
        // click hand the file URL to the desktop's handler.
        maker->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(QUrl::fromLocalFile(readme).toString(), makerName.toHtmlEscaped()));
        maker->setOpenExternalLinks(true);
    } else {
        // Plain text keeps characters such as < or & in a translated name from being read as
        // markup.
        maker->setTextFormat(Qt::PlainText);
        maker->setText(makerName);
    }
    maker->setAlignment(Qt::AlignRight);
    maker->setMargin(5);

    auto *text = new QVBoxLayout;
    text->addWidget(product);
    text->addWidget(textLabel(
        QObject::tr("The application is creating, editing and saving zef types to DB"), this));
    text->addWidget(maker);
    text->addWidget(textLabel(QObject::tr("v0.2"), this));

    auto *content = new QHBoxLayout;
    content->addWidget(pictureLabel);
    content->addLayout(text);

    auto *ok = new QPushButton(QObject::tr("OK"), this);
    ok->setMaximumWidth(50);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
