#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/SpecializedPayloadHelper.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::System::Nm
{

// Base of every typed payload T. T's constructors declare T's fields with
// AddField in one fixed order and keep the indexes: the sending constructor
// (from a format string and the values) then sets each value, the reading
// constructor (from a notification) leaves them in the notification.
template <class T>
class SpecializedPayload : public IPayload
{
public:
    using Field = GenericPayload::Field;
    using Fields = GenericPayload::Fields;

    // The readable type name of T, which names the payload type at the broker.
    static String GetPayloadTypeName() { return TypeName<T>().GetName(); }

    // Resolved once per type and information interface (the notification
    // manager's, or the broker's), then cached for that interface: another
    // interface entered later is asked again.
    static PayloadTypeId GetPayloadTypeId()
    {
        INotificationManagerInfo& info = SpecializedPayloadHelper::GetINotificationManagerInfo();
        const std::uint64_t serial = info.GetInfoSerial();
        const std::uint64_t cached = cachedPayloadTypeId.load(std::memory_order_relaxed);
        if ((cached >> 16) == serial && (cached & 0xFFFFu) != 0)
        {
            return PayloadTypeId(static_cast<std::uint16_t>(cached & 0xFFFFu));
        }
        const std::uint16_t id = info.GetPayloadTypeId(GetPayloadTypeName()).GetValue();
        // Concurrent first uses may both ask; they store the same answer.
        cachedPayloadTypeId.store((serial << 16) | id, std::memory_order_relaxed);
        return PayloadTypeId(id);
    }

    PayloadTypeId GetId() const override { return GetPayloadTypeId(); }
    String GetName() const override { return GetPayloadTypeName(); }
    const Fields& GetAsRawPayloadType() const override { return payload.GetAsRawPayloadType(); }
    String ToString() const override { return payload.ToString(); }

    // ArgumentException for a format string of 512 characters or more.
    void SetFormatString(const String& formatString)
    {
        payload.SetFieldValue(payload.GetFieldIndexFormatString(), Field(formatString));
    }

    GenericPayload& GetPayload() noexcept { return payload; }
    const GenericPayload& GetPayload() const noexcept { return payload; }

protected:
    // Sending side.
    explicit SpecializedPayload(const String& formatString) : payload(GetPayloadTypeId(), GetPayloadTypeName())
    {
        SetFormatString(formatString);
    }
    // Reading side: ArgumentException when the notification carries another payload type.
    explicit SpecializedPayload(const Notification& notification)
        : payload(GetPayloadTypeId(), GetPayloadTypeName(), notification)
    {
    }
    // Reading side over a copy of a payload's values (a payload received or
    // built as a generic one): writable, no payload type compared.
    explicit SpecializedPayload(const Fields& values) : payload(GetPayloadTypeId(), GetPayloadTypeName(), values) {}
    SpecializedPayload(const SpecializedPayload&) = default;
    SpecializedPayload& operator=(const SpecializedPayload&) = default;
    ~SpecializedPayload() override = default;

    // The text of a text field: empty for an empty value; InvalidCastException
    // for a value that is no text.
    String GetStringFieldValue(std::uint32_t fieldIndex) const
    {
        const Field& value = payload.GetFieldValue(fieldIndex);
        if (value.IsEmpty())
        {
            return String();
        }
        return String(value.GetChars());
    }

private:
    GenericPayload payload;
    // The serial of the information interface (upper 48 bits) and the id it
    // gave (lower 16 bits); 0 while none.
    static inline std::atomic<std::uint64_t> cachedPayloadTypeId{0};
};

} // namespace Kiv::System::Nm
