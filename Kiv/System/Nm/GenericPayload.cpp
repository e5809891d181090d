#include "Kiv/System/Nm/GenericPayload.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Internal/PayloadFormatter.hpp"
#include "Kiv/System/Nm/SpecializedPayloadHelper.hpp"

namespace Kiv::System::Nm
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::InvalidOperationException;

GenericPayload::GenericPayload(const Notification& notification)
    : payloadTypeId(notification.GetPayloadTypeId())
    , notification(&notification)
{
    InitializeFields();
}

GenericPayload::GenericPayload(PayloadTypeId payloadTypeId, const String& payloadTypeName)
    : payloadTypeId(payloadTypeId)
    , payloadTypeName(payloadTypeName)
{
    InitializeFields();
}

GenericPayload::GenericPayload(PayloadTypeId payloadTypeId, const String& payloadTypeName, const Fields& values)
    : payloadTypeId(payloadTypeId)
    , payloadTypeName(payloadTypeName)
    , ownValues(values)
{
    InitializeFields();
}

GenericPayload::GenericPayload(
    PayloadTypeId payloadTypeId, const String& payloadTypeName, const Notification& notification)
    : payloadTypeId(payloadTypeId)
    , payloadTypeName(payloadTypeName)
    , notification(&notification)
{
    if (notification.GetPayloadTypeId() != payloadTypeId)
    {
        ThrowPayloadTypeMismatch(payloadTypeName, notification);
    }
    InitializeFields();
}

void GenericPayload::InitializeFields()
{
    formatStringFieldIndex = AddField(RscType::String);
}

bool GenericPayload::CanFieldBeAdded() const noexcept
{
    return notification == nullptr || fieldTypes.size() < notification->GetPayload().size();
}

std::uint32_t GenericPayload::AddField(RscType type)
{
    if (!CanFieldBeAdded())
    {
        throw InvalidOperationException(
            "Payload: Cannot add field because the associated notification does not contain enough fields.");
    }
    fieldTypes.push_back(type);
    if (notification == nullptr && ownValues.size() < fieldTypes.size())
    {
        // Declared, not set: the value stays empty whatever type was declared.
        ownValues.emplace_back();
    }
    return GetFieldCount() - 1;
}

Kiv::System::Rsc::Services::RscType GenericPayload::GetFieldType(std::uint32_t fieldIndex) const
{
    if (fieldIndex >= fieldTypes.size())
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "fieldIndex", fieldIndex);
    }
    return fieldTypes[fieldIndex];
}

const GenericPayload::Field& GenericPayload::GetFieldValue(std::uint32_t fieldIndex) const
{
    const Fields& values = GetAsRawPayloadType();
    if (fieldIndex >= values.size())
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "fieldIndex", fieldIndex);
    }
    return values[fieldIndex];
}

void GenericPayload::SetFieldValue(std::uint32_t fieldIndex, const Field& value)
{
    if (IsReadOnly())
    {
        throw InvalidOperationException("Cannot change a payload object referencing to an notification.");
    }
    if (fieldIndex >= ownValues.size())
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "fieldIndex", fieldIndex);
    }
    ownValues[fieldIndex] = value;
}

const GenericPayload::Fields& GenericPayload::GetAsRawPayloadType() const
{
    return notification != nullptr ? notification->GetPayload() : ownValues;
}

String GenericPayload::ToString() const
{
    return Internal::PayloadFormatter(GetAsRawPayloadType()).ToString();
}

void GenericPayload::ThrowPayloadTypeMismatch(const String& requestedName, const Notification& received) const
{
    // The ids stand in for names that cannot be resolved, so the message
    // always says which types met.
    String notificationName = String::Format("{}", received.GetNotificationNameId());
    String receivedTypeName = String::Format("{}", received.GetPayloadTypeId());
    try
    {
        notificationName =
            SpecializedPayloadHelper::GetINotificationManagerInfo().GetNotificationName(received.GetNotificationNameId());
    }
    catch (const Kiv::Exception&)
    {
    }
    try
    {
        receivedTypeName =
            SpecializedPayloadHelper::GetINotificationManagerInfo().GetPayloadTypeName(received.GetPayloadTypeId());
    }
    catch (const Kiv::Exception&)
    {
    }
    throw ArgumentException(
        "Creating payload object with invalid type parameter '{}': The notification '{}' uses PayloadType '{}'",
        requestedName, notificationName, receivedTypeName);
}

} // namespace Kiv::System::Nm
