// Process-wide single instance of a framework service, created and replaced explicitly.
#pragma once

#include <utility>

namespace velmoric {

// The instance is published from the base constructor, before the derived
// members are built, so that the service's own construction can already look
// itself up (the environment reads its private store while building).
template <class T>
class enable_singleton {
public:
    class singleton_derived final : public T {
    public:
        template <class... Args>
        explicit singleton_derived(Args &&...args) : T(std::forward<Args>(args)...) {}
    };

    enable_singleton(const enable_singleton &) = delete;
    enable_singleton &operator=(const enable_singleton &) = delete;

    static T *instance() noexcept { return static_cast<T *>(current()); }
    static bool exists() noexcept { return current() != nullptr; }

    // Destroys any earlier instance first; a throwing constructor leaves none.
    template <class... Args>
    static T &create(Args &&...args) {
        destroy();
        return *new singleton_derived(std::forward<Args>(args)...);
    }

    static void destroy() noexcept { delete instance(); }

protected:
    enable_singleton() noexcept { current() = this; }
    virtual ~enable_singleton() {
        if (current() == this)
            current() = nullptr;
    }

private:
    static enable_singleton *&current() noexcept {
        static enable_singleton *published = nullptr;
        return published;
    }
};

} // namespace velmoric
