// The interface language chosen at start-up.
#include "app/interface_language.h"

#include "framework/configured_language.h"

const std::string &interfaceLanguage() {
    static const std::string language = velmoric::configured_language();
    return language;
}
