#pragma once

#include "Kiv/BasicString.hpp"

#include <concepts>

namespace Kiv::System::Commons::Json
{

// The C++ types that JSON numbers are read into and written from.
template <class T>
concept JsonNumberType = std::same_as<T, unsigned char> || std::same_as<T, signed char> ||
    std::same_as<T, unsigned short> || std::same_as<T, short> || std::same_as<T, unsigned int> ||
    std::same_as<T, int> || std::same_as<T, unsigned long long> || std::same_as<T, long long> ||
    std::same_as<T, float> || std::same_as<T, double>;

// The element types of arrays of simple values.
template <class T>
concept JsonSimpleType = JsonNumberType<T> || std::same_as<T, bool> || std::same_as<T, Kiv::String>;

} // namespace Kiv::System::Commons::Json
