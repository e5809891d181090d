#pragma once

#include "Kiv/Plc/Exp/Internal/ElementType.hpp"

#include <type_traits>
#include <utility>

namespace Kiv::Plc::Exp::Internal
{

// How two element values meet in a comparison. The conversion is fixed per
// pair of types at compile time, so no comparison branches on a type code.
//
// - A Float64 on either side: both as double.
// - Else a Float32 on either side: both as float (integers round to the
//   nearest float, so 2^24 + 1 equals 2^24).
// - Else both integral: by mathematical value. The usual arithmetic
//   conversions would turn a negative Int8/Int16/Int32 into a huge unsigned
//   value against UInt32/UInt64, and a trigger over a negative value would fire
//   against the plain comparison; std::cmp_* compares the true values.
// NaN makes every comparison but != false, as IEEE 754 says.
namespace Compare
{

// The value as a standard integer type that std::cmp_* takes: Boolean as 0/1,
// Char8 as 0..255.
template <class T>
constexpr auto Integral(T value) noexcept
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return static_cast<int>(value);
    }
    else if constexpr (std::is_same_v<T, char>)
    {
        return static_cast<unsigned char>(value);
    }
    else
    {
        return value;
    }
}

template <class T, class U>
using FloatOf = std::conditional_t<std::is_same_v<T, double> || std::is_same_v<U, double>, double, float>;

template <class T, class U>
inline constexpr bool FloatPair = IsFloat<T> || IsFloat<U>;

template <class F, class T>
constexpr F ToFloat(T value) noexcept
{
    if constexpr (IsFloat<T>)
    {
        return static_cast<F>(value);
    }
    else
    {
        return static_cast<F>(Integral(value));
    }
}

template <class T, class U>
constexpr bool Equal(const T& a, const U& b) noexcept
{
    if constexpr (FloatPair<T, U>)
    {
        return ToFloat<FloatOf<T, U>>(a) == ToFloat<FloatOf<T, U>>(b);
    }
    else
    {
        return std::cmp_equal(Integral(a), Integral(b));
    }
}

template <class T, class U>
constexpr bool Less(const T& a, const U& b) noexcept
{
    if constexpr (FloatPair<T, U>)
    {
        return ToFloat<FloatOf<T, U>>(a) < ToFloat<FloatOf<T, U>>(b);
    }
    else
    {
        return std::cmp_less(Integral(a), Integral(b));
    }
}

// The other four are spelled out (not derived by negation) so that NaN keeps
// every ordered comparison false.
template <class T, class U>
constexpr bool LessEqual(const T& a, const U& b) noexcept
{
    if constexpr (FloatPair<T, U>)
    {
        return ToFloat<FloatOf<T, U>>(a) <= ToFloat<FloatOf<T, U>>(b);
    }
    else
    {
        return std::cmp_less_equal(Integral(a), Integral(b));
    }
}

template <class T, class U>
constexpr bool Greater(const T& a, const U& b) noexcept
{
    return Less(b, a);
}

template <class T, class U>
constexpr bool GreaterEqual(const T& a, const U& b) noexcept
{
    return LessEqual(b, a);
}

template <class T, class U>
constexpr bool NotEqual(const T& a, const U& b) noexcept
{
    return !Equal(a, b);
}

// Zero in the value's own type: -0.0 is zero, NaN is not.
template <class T>
constexpr bool IsNonZero(const T& value) noexcept
{
    if constexpr (IsFloat<T>)
    {
        return value != static_cast<T>(0);
    }
    else
    {
        return Integral(value) != 0;
    }
}

} // namespace Compare
} // namespace Kiv::Plc::Exp::Internal
