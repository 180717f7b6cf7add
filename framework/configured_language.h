// The language the user or the installation chose for the interface of every program.
#pragma once

#include <QLocale>

#include <string>

namespace velmoric {

// The "locale" setting of the user, else of the installation, else "neu" (also without an
// environment).
std::string configured_language();

// The locale that writes dates and numbers in a language of the settings ("rus", "eng"); the
// system's own for any other.
QLocale locale_of_language(const std::string &language);

} // namespace velmoric
