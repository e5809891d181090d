#pragma once

#include "Kiv/AppDomainSingleton.hpp"

#include <atomic>

namespace Kiv::Plc::Commons::Domain
{

// A foreground and a background domain of one type for download change: two T
// objects, each built with a reference to the pair and the further
// arguments, and two pointers that the owner exchanges when a change is
// applied (the objects stay where they are). One pair per T and process, in
// the AppDomain. The pointers are atomics: domains ask on every call whether
// they are the background one, possibly on other threads than the swap.
template <class T>
class DualDomain : public Kiv::AppDomainSingleton<DualDomain<T>>
{
public:
    template <class... Args>
    explicit DualDomain(Args&... args) : first(*this, args...), second(*this, args...), foreground(&first),
                                          background(&second)
    {
    }
    DualDomain(const DualDomain&) = delete;
    DualDomain& operator=(const DualDomain&) = delete;

    T& GetForeground() noexcept { return *foreground.load(); }
    T& GetBackground() noexcept { return *background.load(); }
    bool IsBackground(const T& domain) const noexcept { return background.load() == &domain; }

    // Exchanges the roles of the two domains.
    void Swap() noexcept
    {
        T* oldForeground = foreground.load();
        foreground.store(background.load());
        background.store(oldForeground);
    }

private:
    T first;
    T second;
    std::atomic<T*> foreground;
    std::atomic<T*> background;
};

} // namespace Kiv::Plc::Commons::Domain
