// A temporary installation, made the working directory, whose definition directory holds a
// generated workspace.
#include "generated_installation.h"

#include "model/workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

// The steps run in order and stop at the first that fails: a valid directory, the ".root" marker
// created in it, then that directory made current, which the generator started below inherits as
// its working directory.
bool prepareGeneratedInstallation(const QTemporaryDir &installation, int typeCount) {
    const QDir root(installation.path());
    QFile marker(root.filePath(QStringLiteral(".root")));
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedChannels);
    if (installation.isValid() && marker.open(QIODevice::WriteOnly) &&
        QDir::setCurrent(root.path())) {
        generator.start(QStringLiteral(ZEF_WORKSPACE_GENERATOR),
                        {QString::number(typeCount), definitionDirectory()});
        // waitForFinished(-1) waits with no time limit; only a generator that finished and exited
        // with code 0 counts as success.
        if (generator.waitForFinished(-1) && generator.exitCode() == 0)
            return true;
    }
    QTextStream(stderr) << "cannot generate the workspace\n";
    return false;
}
