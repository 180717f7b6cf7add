// A temporary configured installation with a definition directory made of fixture files.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestInstallation {
public:
    static constexpr const char *systemType = "demo";

    // workspaceFiles are names under fixtures/workspace copied into the definition directory.
    explicit TestInstallation(const QStringList &workspaceFiles, bool configured = true);

    QString base() const;
    QString definitionDirectory() const;
    static QString fixture(const QString &relative);

private:
    QTemporaryDir m_dir;
};
