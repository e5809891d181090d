#include "Kiv/System/Acf/Internal/Settings/AcfSettingsLoader.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

void AcfSettingsLoader::Load(const Kiv::BasicString<char>& path, AcfSettings& settings, bool reset)
{
    AcfXmlReading::LoadDocument(AcfSettings::documentXmlName, path, settings);
    settings.ResolveAndPublish(reset);
}

} // namespace Kiv::System::Acf::Internal::Settings
