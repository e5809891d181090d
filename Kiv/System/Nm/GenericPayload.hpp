#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Nm
{

// The fields of a payload and their declared types, at run time. Either
// writable, owning its fields, or read-only over the fields of a notification
// that must outlive it. Field 0 is always the format string. Not shared
// between threads.
class GenericPayload : public IPayload
{
public:
    using Field = Kiv::System::Rsc::Services::RscVariant<512>;
    using Fields = std::vector<Field>;
    using RscType = Kiv::System::Rsc::Services::RscType;

    // Read-only over the notification's fields, with the notification's type
    // and an empty name.
    explicit GenericPayload(const Notification& notification);
    // Writable with no values yet.
    GenericPayload(PayloadTypeId payloadTypeId, const String& payloadTypeName);
    // Writable over a copy of the values (which may hold more values than are declared).
    GenericPayload(PayloadTypeId payloadTypeId, const String& payloadTypeName, const Fields& values);
    // The reading constructor of typed payloads: ArgumentException when the
    // notification carries another payload type.
    GenericPayload(PayloadTypeId payloadTypeId, const String& payloadTypeName, const Notification& notification);
    GenericPayload(const GenericPayload&) = default;
    GenericPayload& operator=(const GenericPayload&) = default;
    ~GenericPayload() override = default;

    bool CanFieldBeAdded() const noexcept;
    // The new field's index; InvalidOperationException when the associated
    // notification has no further field.
    std::uint32_t AddField(RscType type);
    std::uint32_t GetFieldCount() const noexcept { return static_cast<std::uint32_t>(fieldTypes.size()); }
    RscType GetFieldType(std::uint32_t fieldIndex) const;
    const Field& GetFieldValue(std::uint32_t fieldIndex) const;
    void SetFieldValue(std::uint32_t fieldIndex, const Field& value);
    std::uint32_t GetFieldIndexFormatString() const noexcept { return formatStringFieldIndex; }
    bool HasAssociatedNotification() const noexcept { return notification != nullptr; }
    bool IsReadOnly() const noexcept { return notification != nullptr; }
    // Hands the own values out for moving; the payload is left without values.
    Fields MoveOutRawPayload() noexcept
    {
        Fields values;
        values.swap(ownValues);
        return values;
    }

    PayloadTypeId GetId() const override { return payloadTypeId; }
    String GetName() const override { return payloadTypeName; }
    const Fields& GetAsRawPayloadType() const override;
    String ToString() const override;

private:
    void InitializeFields();
    [[noreturn]] void ThrowPayloadTypeMismatch(const String& requestedName, const Notification& notification) const;

private:
    PayloadTypeId payloadTypeId;
    String payloadTypeName;
    const Notification* notification = nullptr;
    Fields ownValues;
    std::vector<RscType> fieldTypes;
    std::uint32_t formatStringFieldIndex = 0;
};

} // namespace Kiv::System::Nm
