#include "Kiv/System/Commons/Security/SecurityConfigurationError.hpp"

namespace Kiv::System::Commons::Security
{

const Kiv::EnumDictionary<SecurityConfigurationError>& GetEnumDictionary(SecurityConfigurationError)
{
    static const Kiv::EnumDictionary<SecurityConfigurationError> dictionary(
        "", {
                {SecurityConfigurationError::None, "None"},
                {SecurityConfigurationError::StoreNotFound, "StoreNotFound"},
                {SecurityConfigurationError::ItemNotFound, "ItemNotFound"},
                {SecurityConfigurationError::IOError, "IOError"},
                {SecurityConfigurationError::ListTypeNotSupported, "ListTypeNotSupported"},
                {SecurityConfigurationError::DecodeError, "DecodeError"},
                {SecurityConfigurationError::NotImplemented, "NotImplemented"},
                {SecurityConfigurationError::KeyTypeNotSupported, "KeyTypeNotSupported"},
                {SecurityConfigurationError::ReadOnly, "ReadOnly"},
                {SecurityConfigurationError::UnknownError, "UnknownError"},
                {SecurityConfigurationError::StoreExists, "StoreExists"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, SecurityConfigurationError value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, SecurityConfigurationError& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Security
