// Makes the "Tesk" style known to Qt's style factory.
#include "tesk_style_plugin.h"

#include "tesk_style.h"

QStyle *TeskStylePlugin::create(const QString &key) {
    if (key.compare(QLatin1String("Tesk"), Qt::CaseInsensitive) == 0)
        return new TeskStyle;
    return nullptr;
}
