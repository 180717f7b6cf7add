// Makes the "Tesk" style known to Qt's style factory.
#pragma once

#include <QStylePlugin>

class TeskStylePlugin : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "tesk.json")
public:
    QStyle *create(const QString &key) override;
};
