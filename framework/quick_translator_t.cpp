// Lookup and filling of the hash-table translation core.
#include "framework/quick_translator_t.h"

namespace velmoric {

// The context's table is tried first and the global table second. A miss in both gives a default
// T, an empty string, because QHash::value returns one for an absent key; a null source gives the
// same.
template <class T>
T quick_translator_t<T>::translate(const char *context, const char *source,
                                   const char *disambiguation) const {
    if (!source)
        return T();
    const QByteArray key = entryKey(source, disambiguation);
    if (context) {
        const auto bound = m_contexts.constFind(QByteArray(context));
        if (bound != m_contexts.cend()) {
            const auto found = bound->constFind(key);
            if (found != bound->cend())
                return *found;
        }
    }
    return m_global.value(key);
}

template <class T> bool quick_translator_t<T>::isEmpty() const {
    return m_global.isEmpty() && m_contexts.isEmpty();
}

// For example, source "Open" with disambiguation "menu" gives the key "Open.menu", while a null or
// empty disambiguation leaves "Open".
template <class T>
QByteArray quick_translator_t<T>::entryKey(const char *source, const char *disambiguation) {
    QByteArray key(source);
    if (disambiguation && *disambiguation) {
        key += '.';
        key += disambiguation;
    }
    return key;
}

template <class T>
void quick_translator_t<T>::insert(const std::optional<QByteArray> &context, const QByteArray &key,
                                   const QByteArray &text) {
    // operator[] creates a context's table on its first insert, and inserting a key that already
    // exists replaces its text.
    table &target = context ? m_contexts[*context] : m_global;
    target.insert(key, convert(text));
}

template <class T> void quick_translator_t<T>::finishLoading() {
    // Only a global table with entries gets the status entry, so translate(nullptr, statusKey,
    // nullptr) yields "loaded" only then.
    if (!m_global.isEmpty())
        m_global.insert(QByteArray(statusKey), convert(QByteArrayLiteral("loaded")));
}

template <> QString quick_translator_t<QString>::convert(const QByteArray &text) const {
    return QString::fromUtf8(text);
}

template class quick_translator_t<QString>;

} // namespace velmoric
