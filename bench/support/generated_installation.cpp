// A temporary installation, made the working directory, whose definition directory holds a
// generated workspace.
#include "generated_installation.h"

#include "model/workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

bool prepareGeneratedInstallation(const QTemporaryDir &installation, int typeCount) {
    const QDir root(installation.path());
    QFile marker(root.filePath(QStringLiteral(".root")));
    if (!marker.open(QIODevice::WriteOnly) || !QDir::setCurrent(root.path()))
        return false;
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    generator.start(QStringLiteral(ZEF_WORKSPACE_GENERATOR),
                    {QString::number(typeCount), definitionDirectory()});
    return generator.waitForFinished(-1) && generator.exitCode() == 0;
}
