#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Services::SpnsProxy
{

// A 16-bit register of the safety PLC changed from last to current; field 0
// is the finished text, made from Text (with "{0:x}" and "{1:x}").
template <class Self, const char* Text>
class SplcRegisterChangedPayload : public FieldsPayload<Self, std::uint16_t, std::uint16_t>
{
    using Base = FieldsPayload<Self, std::uint16_t, std::uint16_t>;

public:
    std::uint16_t GetLast() const { return this->template Get<0>(); }
    std::uint16_t GetCurrent() const { return this->template Get<1>(); }

protected:
    SplcRegisterChangedPayload(std::uint16_t last, std::uint16_t current)
        : Base(String::Format(Text, last, current), last, current)
    {
    }
    explicit SplcRegisterChangedPayload(const Nm::Notification& notification) : Base(notification) {}
};

inline constexpr char SplcLedRegisterText[] = "splc led-register changed: 0x{0:x} ==> 0x{1:x}";
inline constexpr char SplcStateText[] = "splc state changed: 0x{0:x} ==> 0x{1:x}";

// The LED register of the safety PLC changed ("Kiv.Services.SpnsProxy.Splc.LedRegisterChanged").
class SplcLedRegisterChangedPayload
    : public SplcRegisterChangedPayload<SplcLedRegisterChangedPayload, SplcLedRegisterText>
{
public:
    SplcLedRegisterChangedPayload(unsigned short last, unsigned short current)
        : SplcRegisterChangedPayload(last, current)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(SplcLedRegisterChangedPayload, unsigned short, unsigned short)
    explicit SplcLedRegisterChangedPayload(const Nm::Notification& notification)
        : SplcRegisterChangedPayload(notification)
    {
    }
};

// The state word of the safety PLC changed ("Kiv.Services.SpnsProxy.Splc.StateChanged").
class SplcStateChangedPayload : public SplcRegisterChangedPayload<SplcStateChangedPayload, SplcStateText>
{
public:
    SplcStateChangedPayload(unsigned short last, unsigned short current) : SplcRegisterChangedPayload(last, current) {}
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(SplcStateChangedPayload, unsigned short, unsigned short)
    explicit SplcStateChangedPayload(const Nm::Notification& notification) : SplcRegisterChangedPayload(notification)
    {
    }
};

} // namespace Kiv::System::NmPayload::Services::SpnsProxy
