#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfigurationLoader.hpp"

#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

void AcfConfigurationLoader::Load(const Kiv::BasicString<char>& documentElementName,
    const Kiv::BasicString<char>& path, AcfConfiguration& configuration)
{
    AcfXmlReading::LoadDocument(documentElementName, path, configuration);
}

void AcfConfigurationLoader::Load(const Kiv::BasicString<char>& documentElementName,
    const Commons::Configuration::ConfigurationSettings& settings, AcfConfiguration& configuration)
{
    Commons::Xml::MultiXmlConfigDocument document(documentElementName, configuration);
    document.Load(settings);
}

void AcfConfigurationLoader::Load(const Kiv::BasicString<char>& path, bool singleProcess,
    AcfConfiguration& configuration, const Kiv::BasicString<char>& applicationName)
{
    Load(AcfConfiguration::documentXmlName, path, configuration);
    configuration.ResolveMultiProcessItems(singleProcess, applicationName);
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
