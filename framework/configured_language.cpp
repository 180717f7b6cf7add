// The language the user or the installation chose for the interface of every program.
#include "framework/configured_language.h"

#include "framework/description_location.h"
#include "framework/environment_singleton.h"

#include <initializer_list>

namespace velmoric {

std::string configured_language() {
    if (!environment_exists())
        return "neu";
    for (store source : {store::user_settings, store::installation_settings}) {
        // A value that is no language name is passed over, as a missing one is.
        const auto language = get(source, "locale");
        if (language && is_language_name(QString::fromStdString(*language)))
            return *language;
    }
    return "neu";
}

QLocale locale_of_language(const std::string &language) {
    if (language == "rus")
        return QLocale(QLocale::Russian, QLocale::Russia);
    if (language == "eng")
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    return QLocale();
}

} // namespace velmoric
