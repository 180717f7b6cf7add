// The translators of one language, installed into the application while the item lives.
#pragma once

#include "framework/description_location.h"
#include "framework/translator_engine.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

class QTranslator;

namespace velmoric {

class Translator;

class TranslationEngineItem : public __translator_engine {
public:
    // An empty language means English; programPath is argv[0].
    TranslationEngineItem(const QString &language, const QString &programPath);
    ~TranslationEngineItem() override;

    QString language() const { return m_language; }

private:
    void installQtBase();
    void installLayer(const QString &language);
    QSharedPointer<Translator> loadTranslator(const QString &path) const;

    QString m_language;
    description_location m_location;
    QList<QSharedPointer<Translator>> m_translators;
    QSharedPointer<QTranslator> m_baseTranslator;
};

} // namespace velmoric
