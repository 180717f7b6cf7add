// The editor's start-up routine: from the application frame to the event loop and back.
#include "app/editor_main.h"

#include "app/application_base.h"
#include "app/exit_codes.h"
#include "app/installation_base.h"
#include "app/instance_channel.h"
#include "app/instance_lock.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "framework/environment_singleton.h"
#include "framework/private_key.h"
#include "framework/translation_engine.h"
#include "framework/user_paths.h"
#include "framework/velmoric_error.h"
#include "resources/zef_resources.h"
#include "tree/zef_tree_model.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTranslator>

#include <filesystem>
#include <iostream>

namespace {

// Each scope tears its service down when start-up unwinds, so that the
// shut-down order is the reverse of the order of creation on every path.
struct EnvironmentScope {
    EnvironmentScope() { velmoric::create_environment(); }
    ~EnvironmentScope() { velmoric::destroy_environment(); }
};

struct TranslationScope {
    TranslationScope(const QString &language, const QString &programPath) {
        velmoric::TranslationEngine::create(language, programPath);
    }
    ~TranslationScope() { velmoric::TranslationEngine::destroy(); }
};

bool isConfigured() {
    return velmoric::environment_exists() &&
           velmoric::get(velmoric::store::installation_private, "system_name").has_value();
}

// reason, when known, says why the configuration could not be applied.
void showConfigurationMessage(const QString &reason) {
    // Loaded from the working directory; installed even when missing, so the
    // box shows its source texts.
    QTranslator translator;
    (void)translator.load(QStringLiteral("zef_editor_ru_RU"));
    QCoreApplication::installTranslator(&translator);

    QMessageBox box(
        QMessageBox::Critical,
        QCoreApplication::translate("QMessageBox", "Configuration files don't exist"),
        QCoreApplication::translate("QMessageBox", "Failed to apply configuration files"),
        QMessageBox::Ok);
    box.setInformativeText(reason);
    box.exec();
}

int runEditor(velmoric::application_base &frame, const QString &programPath) {
    QApplication application(frame.argc(), frame.argv());
    initZefResources();
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Tesk")))
        QApplication::setStyle(style);

    EnvironmentScope environment;
    TranslationScope translations(QString::fromStdString(interfaceLanguage()), programPath);

    InstanceLock lock;
    std::string lockError;
    const std::filesystem::path lockDirectory =
        velmoric::lock_base_directory() / "velmoric_global_locks";
    const QString socketPath =
        InstanceChannel::socketPath(QString::fromStdString(lockDirectory.string()));
    switch (lock.acquire(lockDirectory, lockError)) {
    case InstanceLock::Outcome::Acquired:
        break;
    case InstanceLock::Outcome::HeldElsewhere:
        std::cerr << "zef_editor: "
                  << QObject::tr("the editor already runs for this user and system")
                         .toLocal8Bit()
                         .constData()
                  << std::endl;
        // Started from a menu, the user sees the running editor come to the front; a box says
        // why nothing else happens when it does not answer.
        if (!InstanceChannel::askToRaise(socketPath)) {
            QMessageBox box(QMessageBox::Information, QObject::tr("ZEF Editor"),
                            QObject::tr("The editor already runs for this system."),
                            QMessageBox::Ok);
            box.exec();
        }
        return exit_codes::anotherInstance;
    case InstanceLock::Outcome::Failed:
        std::cerr << "zef_editor: " << lockError << std::endl;
        return exit_codes::lockFailure;
    }

    if (!isConfigured()) {
        // A key that cannot decipher the private files must not read as a missing file.
        const QString reason = velmoric::private_key_problem();
        if (!reason.isEmpty())
            std::cerr << "zef_editor: " << reason.toLocal8Bit().constData() << std::endl;
        showConfigurationMessage(reason);
        return exit_codes::notConfigured;
    }

    ZefTreeModel model;
    model.load();
    MainWindow window(&model);
    window.show();
    InstanceChannel channel;
    if (!channel.listen(socketPath, &window))
        qDebug().noquote() << "zef_editor: no socket for later starts at" << socketPath;
    return QApplication::exec();
}

} // namespace

int editor_main(velmoric::application_base &frame) {
    const QString programPath = QString::fromLocal8Bit(frame.argv()[0]);
    const std::optional<QString> base = installationBaseDirectory(programPath);
    if (!base)
        return exit_codes::noInstallationBase;
    QCoreApplication::addLibraryPath(*base + QStringLiteral("/dll/qt_plugins"));

    try {
        return runEditor(frame, programPath);
    } catch (const velmoric::velmoric_error &error) {
        qDebug().noquote() << QString::fromUtf8(error.what());
        return exit_codes::frameworkError;
    }
}
