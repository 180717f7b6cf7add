// A Qt translator answering from a translation description file.
#include "framework/translator.h"

#include "framework/description_loader.h"

namespace velmoric {

// m_core is const and built by load() in the initializer. Loading therefore happens once, at
// construction, and the core never changes afterwards.
Translator::Translator(const QString &path, QObject *parent)
    : QTranslator(parent), m_core(load(path)) {}

QString Translator::translate(const char *context, const char *sourceText,
                              const char *disambiguation, int) const {
    return m_core.translate(context, sourceText, disambiguation);
}

bool Translator::isEmpty() const {
    return m_core.isEmpty();
}

QuickTranslator Translator::load(const QString &path) {
    QuickTranslator core;
    // The loader follows included descriptions up to includeDepth (5) levels. finishLoading runs
    // only after the whole include chain has been loaded and before any lookup.
    description_loader(core).load(path, includeDepth);
    core.finishLoading();
    return core;
}

} // namespace velmoric
