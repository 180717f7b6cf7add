// The lookup core the framework's translators use.
#pragma once

#include "framework/quick_translator_t.h"

namespace velmoric {

class QuickTranslator final : public quick_translator_t<QString> {};

} // namespace velmoric
