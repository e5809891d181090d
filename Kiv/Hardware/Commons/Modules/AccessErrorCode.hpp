#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Hardware::Commons::Modules
{

// The result of module operations that access a setting.
enum class AccessErrorCode : std::int32_t
{
    None = 0,
    UnknownError = 1,
    UnknownSetting = 2,
    AuthorizationFailure = 3,
    IncompatibleType = 4,
    InvalidFormat = 5,
    InvalidParameter = 6,
    OutOfRange = 7,
};

const Kiv::EnumDictionary<AccessErrorCode>& GetEnumDictionary(AccessErrorCode);
KIV_ENUM_STREAM_OPERATORS(AccessErrorCode)

} // namespace Kiv::Hardware::Commons::Modules
