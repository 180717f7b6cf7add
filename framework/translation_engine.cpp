// The process-wide translation engine: keeps the chosen language's translators installed.
#include "framework/translation_engine.h"

#include "framework/translation_engine_item.h"

namespace velmoric {

void TranslationEngine::create(const QString &language, const QString &programPath) {
    enable_singleton::create(language, programPath);
}

TranslationEngine::TranslationEngine(const QString &language, const QString &programPath)
    : m_item(std::make_unique<TranslationEngineItem>(language, programPath)) {}

TranslationEngine::~TranslationEngine() = default;

QString TranslationEngine::language() const {
    return m_item->language();
}

} // namespace velmoric
