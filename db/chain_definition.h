// One link chain as zef.exe writes it: its chain file, name and member types.
#pragma once

#include <QString>
#include <QStringList>

struct ChainDefinition {
    QString file;
    QString name;
    QStringList members;
};
