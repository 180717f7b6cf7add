// A temporary configured installation with a definition directory made of fixture files.
#include "test_installation.h"

#include "framework/private_text.h"
#include "tests/test_paths.h"

#include <QDir>
#include <QFile>

// Creates the definition directory and an empty ".root" file. When configured, it also writes
// system.private, holding a JSON object with the system name and type passed through
// encrypt_private. It then copies each named fixture from the workspace fixtures.
TestInstallation::TestInstallation(const QStringList &workspaceFiles, bool configured) {
    QDir().mkpath(definitionDirectory());
    QFile root(base() + QStringLiteral("/.root"));
    root.open(QIODevice::WriteOnly);
    if (configured) {
        QFile privateFile(base() + QStringLiteral("/system.private"));
        privateFile.open(QIODevice::WriteOnly);
        privateFile.write(QByteArray::fromStdString(velmoric::encrypt_private(
            std::string(R"({"system_name":"demo","system_type":")") + systemType + "\"}")));
    }
    for (const QString &name : workspaceFiles)
        QFile::copy(fixture(QStringLiteral("workspace/") + name),
                    definitionDirectory() + QLatin1Char('/') + name);
}

QString TestInstallation::base() const {
    return m_dir.path();
}

QString TestInstallation::definitionDirectory() const {
    // The definition directory is named after systemType, the same value written into
    // system.private.
    return base() + QStringLiteral("/zef/") + QLatin1String(systemType);
}

QString TestInstallation::fixture(const QString &relative) {
    return sourcePath(QStringLiteral("tests/app/fixtures/") + relative);
}
