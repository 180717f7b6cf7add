// The interface language chosen at start-up.
#include "app/interface_language.h"

#include "framework/environment_singleton.h"

#include <initializer_list>

namespace {

std::string lookUpLanguage() {
    using velmoric::store;
    if (!velmoric::environment_exists())
        return "neu";
    for (store source : {store::user_settings, store::installation_settings}) {
        if (auto language = velmoric::get(source, "locale"))
            return *language;
    }
    return "neu";
}

} // namespace

const std::string &interfaceLanguage() {
    static const std::string language = lookUpLanguage();
    return language;
}
