// The translators of one language, installed into the application while the item lives.
#include "framework/translation_engine_item.h"

#include "framework/translator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace velmoric {

namespace {

// The English layer is installed for every language, and English is also the language used when
// the given name is not accepted.
const QLatin1String english("eng");

} // namespace

TranslationEngineItem::TranslationEngineItem(const QString &language, const QString &programPath)
    : m_language(is_language_name(language) ? language : QString(english)),
      m_location(programPath) {
    // An empty language falls back to English without a message. Only a non-empty name that
    // is_language_name rejects is logged.
    if (!language.isEmpty() && m_language != language)
        qDebug() << "language" << language << "is no language name; English is shown";
    if (!m_location.rootFound())
        qDebug() << "no .root above" << programPath
                 << "- translations looked up below the program's directory";
    // Only Russian also loads Qt's own base translations.
    if (m_language == QLatin1String("rus"))
        installQtBase();
    // Qt asks the most recently installed translator first. Installing English before the chosen
    // language lets that language answer first, with English filling in what it lacks.
    installLayer(english);
    if (m_language != english)
        installLayer(m_language);
}

// The shared pointers keep every translator alive until this point, so each one is removed from
// the application before it is freed.
TranslationEngineItem::~TranslationEngineItem() {
    for (const auto &translator : qAsConst(m_translators))
        QCoreApplication::removeTranslator(translator.data());
    if (m_baseTranslator)
        QCoreApplication::removeTranslator(m_baseTranslator.data());
}

void TranslationEngineItem::installQtBase() {
    const QString directory = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    auto base = QSharedPointer<QTranslator>::create();
    // A missing qtbase_ru file is logged and skipped. m_baseTranslator then stays null, which the
    // destructor checks.
    if (!base->load(QStringLiteral("qtbase_ru"), directory)) {
        qDebug() << "qtbase_ru not found in" << directory;
        return;
    }
    QCoreApplication::installTranslator(base.data());
    m_baseTranslator = base;
}

void TranslationEngineItem::installLayer(const QString &language) {
    auto layer = loadTranslator(m_location.primaryPath(language));
    const QString fallback = m_location.fallbackPath(language);
    // The fallback is tried only when the primary path gives nothing and names a different file,
    // so one file is never loaded twice.
    if (!layer && fallback != m_location.primaryPath(language))
        layer = loadTranslator(fallback);
    if (!layer)
        return;
    // m_translators holds every installed layer so that the destructor can remove each one.
    m_translators.prepend(layer);
    QCoreApplication::installTranslator(layer.data());
}

// Null when the description gives nothing; a failing translator must not stop the others.
QSharedPointer<Translator> TranslationEngineItem::loadTranslator(const QString &path) const {
    try {
        auto translator = QSharedPointer<Translator>::create(path);
        // An empty translator, from a missing or broken file, is dropped so that it never enters
        // Qt's lookup chain.
        if (!translator->isEmpty())
            return translator;
    } catch (const std::exception &error) {
        qDebug() << "translation description" << path << "skipped:" << error.what();
    }
    return nullptr;
}

} // namespace velmoric
