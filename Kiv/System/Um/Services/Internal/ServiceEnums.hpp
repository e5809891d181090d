#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::System::Um::Services::Internal
{

// The enums of the internal user-management services; the numbers and the
// widths are the wire format (UserManagerConfigError is one byte).

enum class FileSystemError : std::int32_t
{
    None = 0,
    Unknown = 1,
    InvalidPath = 2,
    NotExist = 3,
    AlreadyExists = 4,
    AccessDenied = 5,
    OutOfSpace = 6,
};

enum class PasswordPolicyInterval : std::int32_t
{
    None = 0,
    Days = 1,
    Weeks = 2,
    Years = 3,
};

enum class UserManagerConfigError : std::uint8_t
{
    None = 0,
    Unknown = 1,
    ParseError = 2,
    InvalidPathError = 3,
    SavingError = 4,
    Unavailable = 5,
    InvalidConfigError = 6,
    InvalidRequestError = 7,
    ConfigLoadError = 8,
};

enum class UserPasswordState : std::int32_t
{
    None = 0,
    Valid = 1,
    Expired = 2,
    WarnAboutExpiration = 3,
};

const Kiv::EnumDictionary<FileSystemError>& GetEnumDictionary(FileSystemError);
const Kiv::EnumDictionary<PasswordPolicyInterval>& GetEnumDictionary(PasswordPolicyInterval);
const Kiv::EnumDictionary<UserManagerConfigError>& GetEnumDictionary(UserManagerConfigError);
const Kiv::EnumDictionary<UserPasswordState>& GetEnumDictionary(UserPasswordState);
KIV_ENUM_STREAM_OPERATORS(FileSystemError)
KIV_ENUM_STREAM_OPERATORS(PasswordPolicyInterval)
KIV_ENUM_STREAM_OPERATORS(UserManagerConfigError)
KIV_ENUM_STREAM_OPERATORS(UserPasswordState)

} // namespace Kiv::System::Um::Services::Internal
