// The "Tesk" widget style: Fusion with a calm palette of our own.
#include "tesk_style.h"

#include <QStyleFactory>

TeskStyle::TeskStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("Tesk"));
}

QPalette TeskStyle::standardPalette() const {
    // Soft grey-blue surfaces with a muted teal accent: easy on the eyes in
    // long editing sessions, with enough contrast for the bold change marks.
    const QColor window(0xEE, 0xF1, 0xF4);
    const QColor base(0xFB, 0xFC, 0xFD);
    const QColor alternate(0xF2, 0xF5, 0xF7);
    const QColor text(0x26, 0x2E, 0x36);
    const QColor accent(0x3A, 0x7C, 0x89);
    const QColor button(0xE4, 0xE9, 0xED);
    const QColor disabledText(0x90, 0x99, 0xA2);

    QPalette palette(button, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent.darker(115));
    palette.setColor(QPalette::PlaceholderText, disabledText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

void TeskStyle::polish(QPalette &palette) { palette = standardPalette(); }
