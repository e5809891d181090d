// Loads arbitrary text as the RSC settings document (client, IPC server,
// stream, security and broker settings). Bad input must end in an exception
// of the system's family.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Rsc/Internal/Config/RscConfiguration.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kiv::System::Rsc::Internal::Config::RscConfiguration;
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    RscConfiguration configuration;
    Kiv::System::Commons::Xml::XmlConfigDocument document(RscConfiguration::documentXmlName, configuration);
    try
    {
        document.LoadString(Kiv::String(std::string_view(reinterpret_cast<const char*>(data), size)));
        (void)configuration.GetRscSettings().GetBrokerTcpPort();
    }
    catch (const Kiv::Exception&)
    {
        // Refused settings: the system's own error.
    }
    return 0;
}
