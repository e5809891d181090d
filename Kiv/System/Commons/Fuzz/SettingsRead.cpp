// Loads arbitrary text as the XML settings documents of the core library:
// the header of a configuration, configuration settings with their includes,
// thread configurations and shared-data settings. The first byte picks the
// settings, the rest is the document; its root element may have any name.
// Bad input must end in an exception of the system's family.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Configuration/ConfigSettings.hpp"
#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/Configuration/ThreadConfigs.hpp"
#include "Kiv/System/Commons/Ipc/SharedDataSettings.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"
#include "Kiv/System/Commons/Xml/ConfigHeader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

using Kiv::String;
using namespace Kiv::System::Commons;

// The document's root element is read by the settings themselves, whatever
// its name: the settings normally sit inside a larger document.
class AnyRoot : public Xml::IXmlSerializable
{
public:
    explicit AnyRoot(Xml::IXmlSerializable& settings) : settings(settings) {}
    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override
    {
        this->settings.ReadXml(reader, context);
    }
    void WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&) override {}

private:
    Xml::IXmlSerializable& settings;
};

void Load(Xml::IXmlSerializable& settings, const String& name, const String& text)
{
    AnyRoot root(settings);
    Xml::XmlConfigDocument document(name, root);
    document.LoadString(text);
}

template <class Settings>
void LoadAs(const String& name, const String& text)
{
    Settings settings;
    Load(settings, name, text);
}

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

void LoadSettings(std::uint8_t selector, const String& text)
{
    switch (selector % 5)
    {
    case 0: LoadAs<Xml::ConfigHeader>("Header", text); break;
    case 1: LoadAs<Configuration::ConfigSettings>("ConfigSettings", text); break;
    case 2: LoadAs<Configuration::ConfigurationSettings>("ConfigurationSettings", text); break;
    case 3:
    {
        Configuration::ThreadConfigs configs;
        Load(configs, "ThreadConfigs", text);
        // Every thread read is found again by its name.
        for (const Configuration::ThreadConfig& config : configs.GetThreadConfigList())
        {
            const Configuration::ThreadConfig* found = nullptr;
            Require(configs.TryGetThreadConfig(config.GetName(), found) && found != nullptr);
        }
        break;
    }
    default: LoadAs<Ipc::SharedDataSettings>("SharedDataSettings", text); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tests::SetUpFuzzProcessOnce();
    if (size == 0)
    {
        return 0;
    }
    try
    {
        LoadSettings(data[0], String(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
    }
    catch (const Kiv::Exception&)
    {
        // Refused settings: the system's own error.
    }
    return 0;
}
