#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Domain/DcgResultType.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Domain
{

// The result of a PLC life-cycle or download-change step of one component: a
// plain value, copied and returned by value. A message longer than 511 bytes
// is cut, at a UTF-8 character boundary, so that it always fits the wire's
// 512-byte string with its terminator.
class DcgResult : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    static constexpr std::size_t MessageCapacity = 512;

    DcgResult() = default;
    DcgResult(DcgResultType resultType, const String& message);

    static DcgResult CreateEmpty() { return DcgResult(); }
    static DcgResult CreateSuccess() { return DcgResult(DcgResultType::Success, String()); }
    static DcgResult CreateRefused(const String& message) { return DcgResult(DcgResultType::Refused, message); }

    DcgResultType GetResultType() const noexcept { return resultType; }
    String GetMessage() const { return message.ToString(); }

    static constexpr std::uint32_t GetFieldCount() noexcept { return 2; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    DcgResultType resultType = DcgResultType::None;
    Kiv::System::Rsc::Services::RscString<MessageCapacity> message;
};

} // namespace Kiv::Plc::Commons::Domain
