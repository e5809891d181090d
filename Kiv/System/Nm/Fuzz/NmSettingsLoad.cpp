// Loads arbitrary text as the notification manager's settings document
// (queue lengths of the broker and of the non-blocking senders). Bad input
// must end in an exception of the system's family.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Nm/Internal/Settings/NotificationManagerSettings.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kiv::System::Nm::Internal::Settings::NotificationManagerSettings;
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    NotificationManagerSettings settings;
    Kiv::System::Commons::Xml::XmlConfigDocument document(
        NotificationManagerSettings::GetDocumentElementName(), settings);
    try
    {
        document.LoadString(Kiv::String(std::string_view(reinterpret_cast<const char*>(data), size)));
    }
    catch (const Kiv::Exception&)
    {
        // Refused settings: the system's own error.
    }
    return 0;
}
