#include "Kiv/Hardware/Commons/Modules/AccessErrorCode.hpp"

namespace Kiv::Hardware::Commons::Modules
{

const Kiv::EnumDictionary<AccessErrorCode>& GetEnumDictionary(AccessErrorCode)
{
    static const Kiv::EnumDictionary<AccessErrorCode> dictionary("",
        {{AccessErrorCode::None, "None"}, {AccessErrorCode::UnknownError, "UnknownError"},
            {AccessErrorCode::UnknownSetting, "UnknownSetting"},
            {AccessErrorCode::AuthorizationFailure, "AuthorizationFailure"},
            {AccessErrorCode::IncompatibleType, "IncompatibleType"}, {AccessErrorCode::InvalidFormat, "InvalidFormat"},
            {AccessErrorCode::InvalidParameter, "InvalidParameter"}, {AccessErrorCode::OutOfRange, "OutOfRange"}});
    return dictionary;
}

} // namespace Kiv::Hardware::Commons::Modules
