#pragma once

#include <cstdint>
#include <limits>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// Hands out the identifiers of one kind from 1 upward, each once. After the
// largest value the counter stands at 0, the invalid id, and stays there; the
// registries ask GetRemaining before they take ids, so 0 is never handed out.
// Not thread-safe: the owner's id mutex guards it.
template <class Id>
class IdCounter
{
public:
    using ValueType = typename Id::ValueType;

    // first is where the counting starts; the registries start at 1.
    constexpr explicit IdCounter(ValueType first = 1) noexcept : next(first)
    {
    }

    // How many ids can still be taken before the counter reaches 0.
    constexpr std::uint64_t GetRemaining() const noexcept
    {
        if (this->next == 0)
        {
            return 0;
        }
        return static_cast<std::uint64_t>(std::numeric_limits<ValueType>::max()) - this->next + 1;
    }

    // The next id; 0 once the ids are used up.
    constexpr Id Take() noexcept
    {
        const Id id(this->next);
        if (this->next != 0)
        {
            // Wraps to 0 after the largest value.
            this->next = static_cast<ValueType>(this->next + 1);
        }
        return id;
    }

    constexpr Id Peek() const noexcept
    {
        return Id(this->next);
    }

private:
    ValueType next;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
