#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/IdCounter.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <utility>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The 16-bit payload type ids by payload type name: a name receives the next
// id the first time it is asked for and keeps it for the broker's life.
//
// Entries are never removed and any process can ask for new names, so the
// table ends where the ids end: once all 65535 ids are handed out a new name
// fails with InvalidOperationException and nothing is added (the id 0 is never
// handed out).
//
// Locking: repositoryMutex (recursive) guards the map; idMutex guards nextId
// and is only taken inside repositoryMutex.
class PayloadTypeRepository
{
public:
    using Entry = std::pair<String, PayloadTypeId>;

    PayloadTypeRepository();

    PayloadTypeRepository(const PayloadTypeRepository&) = delete;
    PayloadTypeRepository& operator=(const PayloadTypeRepository&) = delete;

    static bool IsPayloadTypeNameValid(const String& payloadTypeName);
    static void ThrowIfPayloadTypeNameIsInvalid(const String& payloadTypeName);
    static void ThrowIfPayloadTypeIdIsInvalid(PayloadTypeId payloadTypeId);

    // The name's id, handed out now when the name is new.
    PayloadTypeId GetPayloadTypeId(const String& payloadTypeName);
    String GetPayloadTypeName(PayloadTypeId payloadTypeId) const;
    bool Contains(PayloadTypeId payloadTypeId) const;

private:
    std::optional<Entry> FindByName(const String& payloadTypeName) const;
    std::optional<Entry> FindById(PayloadTypeId payloadTypeId) const;
    Entry InsertPayloadType(const String& payloadTypeName);

    [[noreturn]] static void ThrowBecauseOfUnknownPayloadTypeId(PayloadTypeId payloadTypeId);

    // Guarded by idMutex.
    IdCounter<PayloadTypeId> nextId;
    mutable Commons::Threading::Mutex idMutex;
    // Byte-wise order; one entry per name.
    std::map<String, PayloadTypeId> payloadTypesByName;
    mutable Commons::Threading::Mutex repositoryMutex;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
