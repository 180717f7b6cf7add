// Hash-table lookup core: a global table and one table per context.
#pragma once

#include "framework/translator_t.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace velmoric {

template <class T> class quick_translator_t : public __translator_t<T> {
public:
    // Asking for this key with no context tells whether the global table was loaded.
    static constexpr const char statusKey[] = "$$$ keY StrINg tO gEt TrAnsLatOR staTUs $$$";

    T translate(const char *context, const char *source, const char *disambiguation) const override;
    T convert(const QByteArray &text) const override;
    bool isEmpty() const override;

    static QByteArray entryKey(const char *source, const char *disambiguation);

    // Filling is for loading only; owners keep the core const afterwards.
    void insert(const std::optional<QByteArray> &context, const QByteArray &key,
                const QByteArray &text);
    void finishLoading();

private:
    // T is implicitly shared, so every copy handed out shares one immutable text.
    using table = QHash<QByteArray, T>;

    table m_global;
    QHash<QByteArray, table> m_contexts;
};

template <> QString quick_translator_t<QString>::convert(const QByteArray &text) const;

extern template class quick_translator_t<QString>;

} // namespace velmoric
