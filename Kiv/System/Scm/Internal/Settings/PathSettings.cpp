#include "Kiv/System/Scm/Internal/Settings/PathSettings.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Scm::Internal::Settings
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void PathSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    String path;
    if (reader.TryGetAttributeValue(deprecatedSettingsPathXmlName, path))
    {
        this->deprecatedSettingsPath = context.ResolvePath(path.CStr());
    }
    this->currentProjectDirectoryEnvironmentVariable =
        reader.GetAttributeValue<String>(currentProjectDirectoryEnvironmentVariableXmlName);
    ReportChildren(reader, context);
}

void PathSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

} // namespace Kiv::System::Scm::Internal::Settings
