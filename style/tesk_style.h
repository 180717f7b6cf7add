// The "Tesk" widget style: Fusion with a calm palette of our own.
#pragma once

#include <QProxyStyle>

class TeskStyle : public QProxyStyle {
    Q_OBJECT
public:
    TeskStyle();

    QPalette standardPalette() const override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;
};
