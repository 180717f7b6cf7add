// The interface language chosen at start-up.
#include "app/interface_language.h"

#include "framework/description_location.h"
#include "framework/environment_singleton.h"

#include <initializer_list>

namespace {

std::string lookUpLanguage() {
    using velmoric::store;
    if (!velmoric::environment_exists())
        return "neu";
    for (store source : {store::user_settings, store::installation_settings}) {
        // A value that is no language name is passed over, as a missing one is.
        const auto language = velmoric::get(source, "locale");
        if (language && velmoric::is_language_name(QString::fromStdString(*language)))
            return *language;
    }
    return "neu";
}

} // namespace

const std::string &interfaceLanguage() {
    static const std::string language = lookUpLanguage();
    return language;
}
