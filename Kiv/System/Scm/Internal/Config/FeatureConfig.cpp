#include "Kiv/System/Scm/Internal/Config/FeatureConfig.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Scm::Internal::Config
{

FeatureConfig::FeatureConfig(const String& featureId, bool isEnabled)
    : featureId(featureId)
    , isEnabled(isEnabled)
{
}

void FeatureConfig::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    this->featureId = reader.GetAttributeValue<String>(featureIdXmlName);
    this->isEnabled = reader.GetAttributeValue<bool>(isEnabledXmlName);
    ReportChildren(reader, context);
}

void FeatureConfig::WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext&)
{
    writer.SetAttributeValue(featureIdXmlName, this->featureId);
    writer.SetAttributeValue(isEnabledXmlName, this->isEnabled);
}

} // namespace Kiv::System::Scm::Internal::Config
