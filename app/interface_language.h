// The interface language chosen at start-up.
#pragma once

#include <string>

// The "locale" setting of the user, else of the installation, else "neu".
// Fixed for the life of the process once asked.
const std::string &interfaceLanguage();
