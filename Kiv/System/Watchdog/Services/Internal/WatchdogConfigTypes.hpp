#pragma once

#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/NmPayload/SystemWatchdog/SystemWatchdogStateChangedPayload.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Watchdog::Services::Internal
{

// The watchdog status of the services is the one its notification carries.
using WatchdogStatusInfo = NmPayload::SystemWatchdog::WatchdogStatusInfo;

// Travels as Int32.
enum class WatchdogConfigId : std::int32_t
{
    None = 0,
    PlcRestartAllowed = 1,
};

// Travels as Int32.
enum class WatchdogConfigResult : std::int32_t
{
    None = 0,
    UnknownError = 1,
    UnknownConfig = 2,
    AuthorizationFailure = 3,
    IncompatibleType = 4,
    InvalidFormat = 5,
    InvalidParameter = 6,
    OutOfRange = 7,
};

const Kiv::EnumDictionary<WatchdogConfigId>& GetEnumDictionary(WatchdogConfigId);
const Kiv::EnumDictionary<WatchdogConfigResult>& GetEnumDictionary(WatchdogConfigResult);
KIV_ENUM_STREAM_OPERATORS(WatchdogConfigId)
KIV_ENUM_STREAM_OPERATORS(WatchdogConfigResult)

// The answer of Read: a struct of the result code (Int32) and the value.
class WatchdogReadResult : public Rsc::Services::IRscSerializable
{
public:
    WatchdogReadResult() = default;
    WatchdogReadResult(const WatchdogReadResult&) = default;
    WatchdogReadResult& operator=(const WatchdogReadResult&) = default;
    ~WatchdogReadResult() override = default;

    static constexpr std::uint32_t GetFieldCount() noexcept { return 2; }

    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    WatchdogConfigResult result = WatchdogConfigResult::None;
    Rsc::Services::RscVariant<512> value;
};

} // namespace Kiv::System::Watchdog::Services::Internal
