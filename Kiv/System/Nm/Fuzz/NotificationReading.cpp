// Reads arbitrary bytes as a notification (or a registration record) arriving
// in a remote call, then reads its payload as the subscribers do: as generic
// fields rendered to text, as a long string spread over fields and as a
// StringPayload.
// The first byte picks the connection and the record: bit 0 data tagging,
// bits 1-2 the protocol version (1 to 4), bit 3 a registration record.
// Bad input must end in an abort of the connection or an exception of the
// system's family, never in a crash, a hang or an unbounded allocation.
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/FuzzRemotingInput.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/LongStringPayloadField.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

using namespace Kiv::System::Nm;

namespace
{

void ReadPayload(const Notification& notification)
{
    GenericPayload generic(notification);
    (void)generic.ToString();

    GenericPayload pieces(notification);
    LongStringPayloadField text(pieces, pieces.AddField(Kiv::System::Rsc::Services::RscType::Uint32));
    text.AddStringFields(text.GetFieldCount());
    (void)text.GetString();
    (void)text.IsEmpty();

    // A subscriber that expects a text reads it through StringPayload.
    StringPayload received(notification);
    (void)received.GetString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    CommonRemoting::Tests::FuzzRemotingInput input(data, size);
    CommonRemoting::RemotingContext& context = input.context;
    Kiv::System::Rsc::Services::RscReader reader(context.reader);
    try
    {
        context.Run([&] {
            if ((input.mode & 8) != 0)
            {
                NotificationRegistrationInfo info;
                info.Deserialize(reader);
                (void)info.GetNotificationName();
                (void)info.GetSenderName();
            }
            else
            {
                Notification notification;
                notification.Deserialize(reader);
                ReadPayload(notification);
            }
        });
    }
    catch (const Kiv::Exception&)
    {
        // A refused value: the system's own error.
    }
    catch (const std::length_error&)
    {
        // A field count beyond what the field vector can hold at all.
    }
    return 0;
}
