#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigTypes.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::System::Watchdog::Services::Internal
{

using Rsc::Services::RscCodec;

const Kiv::EnumDictionary<WatchdogConfigId>& GetEnumDictionary(WatchdogConfigId)
{
    using I = WatchdogConfigId;
    static const Kiv::EnumDictionary<I> dictionary("", {{I::None, "None"}, {I::PlcRestartAllowed, "PlcRestartAllowed"}});
    return dictionary;
}

const Kiv::EnumDictionary<WatchdogConfigResult>& GetEnumDictionary(WatchdogConfigResult)
{
    using R = WatchdogConfigResult;
    static const Kiv::EnumDictionary<R> dictionary("",
        {{R::None, "None"}, {R::UnknownError, "UnknownError"}, {R::UnknownConfig, "UnknownConfig"},
            {R::AuthorizationFailure, "AuthorizationFailure"}, {R::IncompatibleType, "IncompatibleType"},
            {R::InvalidFormat, "InvalidFormat"}, {R::InvalidParameter, "InvalidParameter"},
            {R::OutOfRange, "OutOfRange"}});
    return dictionary;
}

void WatchdogReadResult::Serialize(Rsc::Services::RscWriter& writer) const
{
    RscCodec<WatchdogConfigResult>::Write(writer, this->result);
    RscCodec<Rsc::Services::RscVariant<512>>::Write(writer, this->value);
}

void WatchdogReadResult::Deserialize(Rsc::Services::RscReader& reader)
{
    RscCodec<WatchdogConfigResult>::Read(reader, this->result);
    RscCodec<Rsc::Services::RscVariant<512>>::Read(reader, this->value);
}

} // namespace Kiv::System::Watchdog::Services::Internal
