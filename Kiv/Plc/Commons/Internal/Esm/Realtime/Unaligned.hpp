#pragma once

#include <cstring>
#include <type_traits>

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// A value stored without alignment, for the calculations that the time
// domain's segment holds packed. Read and written only by copy, so no
// reference to a misaligned object ever exists.
template <class T>
class Unaligned
{
    static_assert(std::is_trivially_copyable_v<T>, "copied byte by byte");

public:
    Unaligned() noexcept : Unaligned(T{}) {}
    Unaligned(T value) noexcept // NOLINT(google-explicit-constructor): stands for a T
    {
        std::memcpy(this->bytes, &value, sizeof(T));
    }

    Unaligned& operator=(T value) noexcept
    {
        std::memcpy(this->bytes, &value, sizeof(T));
        return *this;
    }

    operator T() const noexcept // NOLINT(google-explicit-constructor)
    {
        return this->Get();
    }

    T Get() const noexcept
    {
        T value;
        std::memcpy(&value, this->bytes, sizeof(T));
        return value;
    }

private:
    unsigned char bytes[sizeof(T)];
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
