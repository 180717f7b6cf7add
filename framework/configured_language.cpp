// The language the user or the installation chose for the interface of every program.
#include "framework/configured_language.h"

#include "framework/environment_singleton.h"

#include <initializer_list>

namespace velmoric {

std::string configured_language() {
    if (!environment_exists())
        return "neu";
    for (store source : {store::user_settings, store::installation_settings}) {
        if (auto language = get(source, "locale"))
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
