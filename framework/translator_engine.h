// Base of the objects that keep a language's translators installed for their lifetime.
#pragma once

namespace velmoric {

class __translator_engine {
public:
    __translator_engine() = default;
    __translator_engine(const __translator_engine &) = delete;
    __translator_engine &operator=(const __translator_engine &) = delete;
    virtual ~__translator_engine() = default;
};

} // namespace velmoric
