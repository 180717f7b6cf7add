// The process-wide translation engine: keeps the chosen language's translators installed.
#pragma once

#include "framework/enable_singleton.h"

#include <QString>

#include <memory>

namespace velmoric {

class TranslationEngineItem;

class TranslationEngine : public enable_singleton<TranslationEngine> {
public:
    // Replaces any existing engine; the old one uninstalls its translators before the new ones
    // install.
    static void create(const QString &language, const QString &programPath);

    ~TranslationEngine() override;

    QString language() const;

protected:
    TranslationEngine(const QString &language, const QString &programPath);

private:
    std::unique_ptr<TranslationEngineItem> m_item;
};

} // namespace velmoric
