#include "Kiv/System/Nm/Internal/NotificationBroker/PayloadTypeRepository.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <limits>
#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::ArgumentException;
using Lock = std::lock_guard<Commons::Threading::Mutex>;

PayloadTypeRepository::PayloadTypeRepository() : idMutex(true), repositoryMutex(true)
{
}

bool PayloadTypeRepository::IsPayloadTypeNameValid(const String& payloadTypeName)
{
    return !payloadTypeName.empty();
}

void PayloadTypeRepository::ThrowIfPayloadTypeNameIsInvalid(const String& payloadTypeName)
{
    if (!IsPayloadTypeNameValid(payloadTypeName))
    {
        throw ArgumentException::Create(
            "payloadTypeName", payloadTypeName, "The supplied payload type name is invalid.");
    }
}

void PayloadTypeRepository::ThrowIfPayloadTypeIdIsInvalid(PayloadTypeId payloadTypeId)
{
    if (!payloadTypeId.IsValid())
    {
        throw ArgumentException::Create("payloadTypeId", payloadTypeId, "The supplied payload type id is invalid.");
    }
}

PayloadTypeId PayloadTypeRepository::GetPayloadTypeId(const String& payloadTypeName)
{
    ThrowIfPayloadTypeNameIsInvalid(payloadTypeName);
    Lock lock(this->repositoryMutex);
    if (auto entry = this->FindByName(payloadTypeName))
    {
        return entry->second;
    }
    return this->InsertPayloadType(payloadTypeName).second;
}

String PayloadTypeRepository::GetPayloadTypeName(PayloadTypeId payloadTypeId) const
{
    ThrowIfPayloadTypeIdIsInvalid(payloadTypeId);
    Lock lock(this->repositoryMutex);
    auto entry = this->FindById(payloadTypeId);
    if (!entry)
    {
        ThrowBecauseOfUnknownPayloadTypeId(payloadTypeId);
    }
    return entry->first;
}

bool PayloadTypeRepository::Contains(PayloadTypeId payloadTypeId) const
{
    ThrowIfPayloadTypeIdIsInvalid(payloadTypeId);
    Lock lock(this->repositoryMutex);
    return this->FindById(payloadTypeId).has_value();
}

std::optional<PayloadTypeRepository::Entry> PayloadTypeRepository::FindByName(const String& payloadTypeName) const
{
    auto found = this->payloadTypesByName.find(payloadTypeName);
    if (found == this->payloadTypesByName.end())
    {
        return std::nullopt;
    }
    return Entry(found->first, found->second);
}

std::optional<PayloadTypeRepository::Entry> PayloadTypeRepository::FindById(PayloadTypeId payloadTypeId) const
{
    // A scan: there is one entry per payload class of the system.
    for (const auto& entry : this->payloadTypesByName)
    {
        if (entry.second == payloadTypeId)
        {
            return Entry(entry.first, entry.second);
        }
    }
    return std::nullopt;
}

PayloadTypeRepository::Entry PayloadTypeRepository::InsertPayloadType(const String& payloadTypeName)
{
    PayloadTypeId id;
    {
        Lock idLock(this->idMutex);
        if (this->nextId.GetRemaining() == 0)
        {
            throw Commons::InvalidOperationException(
                "PayloadTypeRepository: Cannot add payload type name {0}: all {1} payload type ids are used up.",
                payloadTypeName, std::numeric_limits<PayloadTypeId::ValueType>::max());
        }
        id = this->nextId.Take();
    }
    this->payloadTypesByName.emplace(payloadTypeName, id);
    return Entry(payloadTypeName, id);
}

void PayloadTypeRepository::ThrowBecauseOfUnknownPayloadTypeId(PayloadTypeId payloadTypeId)
{
    throw ArgumentException::Create("payloadTypeId", payloadTypeId, "The supplied payload type id is unknown.");
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
