#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Json
{

// What the root of a parsed JSON document is; it decides how a reader enters it.
enum class JsonRootKind : std::int32_t
{
    // A scalar, null, an empty array, or nothing parsed.
    None = 0,
    Object = 1,
    // A non-empty array whose first element is not an object.
    SimpleArray = 2,
    // A non-empty array whose first element is an object.
    ComplexArray = 3,
};

const Kiv::EnumDictionary<JsonRootKind>& GetEnumDictionary(JsonRootKind);

KIV_ENUM_STREAM_OPERATORS(JsonRootKind)

} // namespace Kiv::System::Commons::Json
