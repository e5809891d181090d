#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::NmPayload::Tests
{

// One payload of every class, as a sender builds it and as a receiver reads
// it back: shared by the cross-process test and its test program.
struct PayloadSample
{
    std::string typeName;
    std::function<std::unique_ptr<Nm::IPayload>()> build;
    // The typed getters of the class over a received notification, as one line.
    std::function<std::string(const Nm::Notification&)> readTyped;
};

const std::vector<PayloadSample>& PayloadSamples();

// The fields of a received notification read through a GenericPayload, as
// one line: "Type:text" per field, joined by " | ".
std::string ReadGeneric(const Nm::Notification& notification);

// The line the test program prints for a received payload: type name, the
// generic reading, the typed reading and the text form.
std::string ReceivedLine(const std::string& typeName, const Nm::Notification& notification);

} // namespace Kiv::System::NmPayload::Tests
