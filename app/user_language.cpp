// The user's interface language as the per-user system.json keeps it for the next start.
#include "app/user_language.h"

#include "framework/regular_file.h"
#include "framework/save_file.h"
#include "model/pretty_printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <boost/json/parse.hpp>

// The file is read, changed in one key and written back, so that a language change keeps every
// other setting. It returns false, with the reason in *error, at the first step that fails.
bool UserLanguage::write(const QString &settingsFile, const QString &language, QString *error) {
    boost::json::object settings;
    QByteArray content;
    QString reason;
    const velmoric::file_read outcome =
        velmoric::read_regular_file(settingsFile, velmoric::read_limit::settings, content, &reason);
    // A file that exists but cannot be read is never replaced, since writing would lose whatever
    // else it holds.
    if (outcome == velmoric::file_read::unreadable) {
        *error = QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(settingsFile), reason);
        return false;
    }
    if (outcome == velmoric::file_read::read) {
        boost::system::error_code parseError;
        boost::json::value value =
            boost::json::parse({content.constData(), std::size_t(content.size())}, parseError);
        // Valid JSON that is not an object, such as an array, is refused just like broken text,
        // because there is no object to keep the other keys in.
        if (parseError || !value.is_object()) {
            *error = QCoreApplication::translate("UserLanguage", "%1 holds no JSON object")
                         .arg(QDir::toNativeSeparators(settingsFile));
            return false;
        }
        // Any outcome other than read or unreadable starts from an empty object, and the file's
        // folder is made first so that saving can succeed.
        settings = std::move(value.as_object());
    } else if (!QDir().mkpath(QFileInfo(settingsFile).absolutePath())) {
        *error = QCoreApplication::translate("UserLanguage", "%1 cannot be created")
                     .arg(QDir::toNativeSeparators(QFileInfo(settingsFile).absolutePath()));
        return false;
    }
    settings["locale"] = language.toStdString();
    return velmoric::save_file(settingsFile, PrettyPrinter::print(settings), error);
}
