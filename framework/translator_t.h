// Interface of a translation lookup core, independent of how its texts are stored.
#pragma once

class QByteArray;

namespace velmoric {

template <class T> class __translator_t {
public:
    __translator_t() = default;
    __translator_t(const __translator_t &) = default;
    __translator_t &operator=(const __translator_t &) = default;
    virtual ~__translator_t() = default;

    // A null result means "not translated": Qt then asks the next translator.
    virtual T translate(const char *context, const char *source,
                        const char *disambiguation) const = 0;
    virtual T convert(const QByteArray &text) const = 0;
    virtual bool isEmpty() const = 0;
};

} // namespace velmoric
