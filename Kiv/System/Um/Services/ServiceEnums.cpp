#include "Kiv/System/Um/Services/AuthenticationError.hpp"
#include "Kiv/System/Um/Services/Internal/ServiceEnums.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Um::Services
{

const Kiv::EnumDictionary<AuthenticationError>& GetEnumDictionary(AuthenticationError)
{
    static const Kiv::EnumDictionary<AuthenticationError> dictionary("",
        {{AuthenticationError::None, "None"}, {AuthenticationError::InvalidCredentials, "InvalidCredentials"},
            {AuthenticationError::PenaltyDelayActive, "PenaltyDelayActive"},
            {AuthenticationError::SessionLimitReached, "SessionLimitReached"},
            {AuthenticationError::UserPasswordExpired, "UserPasswordExpired"},
            {AuthenticationError::TryAgainLater, "TryAgainLater"}});
    return dictionary;
}

const MessageSecurityModeDictionary& GetEnumFlagsDictionary(MessageSecurityMode)
{
    static const MessageSecurityModeDictionary dictionary("",
        {{MessageSecurityMode::None, "None"}, {MessageSecurityMode::Signed, "Signed"},
            {MessageSecurityMode::Encrypted, "Encrypted"}});
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, MessageSecurityMode value)
{
    return GetEnumFlagsDictionary(value).WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, MessageSecurityMode& value)
{
    return GetEnumFlagsDictionary(value).ReadEnumString(is, value);
}

} // namespace Kiv::System::Um::Services

namespace Kiv::System::Um::Services::Internal
{

const Kiv::EnumDictionary<FileSystemError>& GetEnumDictionary(FileSystemError)
{
    static const Kiv::EnumDictionary<FileSystemError> dictionary("",
        {{FileSystemError::None, "None"}, {FileSystemError::Unknown, "Unknown"},
            {FileSystemError::InvalidPath, "InvalidPath"}, {FileSystemError::NotExist, "NotExist"},
            {FileSystemError::AlreadyExists, "AlreadyExists"}, {FileSystemError::AccessDenied, "AccessDenied"},
            {FileSystemError::OutOfSpace, "OutOfSpace"}});
    return dictionary;
}

const Kiv::EnumDictionary<PasswordPolicyInterval>& GetEnumDictionary(PasswordPolicyInterval)
{
    static const Kiv::EnumDictionary<PasswordPolicyInterval> dictionary("",
        {{PasswordPolicyInterval::None, "None"}, {PasswordPolicyInterval::Days, "Days"},
            {PasswordPolicyInterval::Weeks, "Weeks"}, {PasswordPolicyInterval::Years, "Years"}});
    return dictionary;
}

const Kiv::EnumDictionary<UserManagerConfigError>& GetEnumDictionary(UserManagerConfigError)
{
    static const Kiv::EnumDictionary<UserManagerConfigError> dictionary("",
        {{UserManagerConfigError::None, "None"}, {UserManagerConfigError::Unknown, "Unknown"},
            {UserManagerConfigError::ParseError, "ParseError"},
            {UserManagerConfigError::InvalidPathError, "InvalidPathError"},
            {UserManagerConfigError::SavingError, "SavingError"},
            {UserManagerConfigError::Unavailable, "Unavailable"},
            {UserManagerConfigError::InvalidConfigError, "InvalidConfigError"},
            {UserManagerConfigError::InvalidRequestError, "InvalidRequestError"},
            {UserManagerConfigError::ConfigLoadError, "ConfigLoadError"}});
    return dictionary;
}

const Kiv::EnumDictionary<UserPasswordState>& GetEnumDictionary(UserPasswordState)
{
    static const Kiv::EnumDictionary<UserPasswordState> dictionary("",
        {{UserPasswordState::None, "None"}, {UserPasswordState::Valid, "Valid"},
            {UserPasswordState::Expired, "Expired"},
            {UserPasswordState::WarnAboutExpiration, "WarnAboutExpiration"}});
    return dictionary;
}

} // namespace Kiv::System::Um::Services::Internal
