#include "Kiv/System/Scm/Internal/Config/ScmConfig.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Scm::Internal::Config
{

using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void ScmConfig::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"Includes", 0, &ScmConfig::ReadIncludes}, {featuresConfigXmlName, 0, &ScmConfig::ReadFeatures}},
        MaxElements, reader, context);
}

void ScmConfig::ReadIncludes(XmlReader& reader, XmlSerializationContext& context)
{
    context.ReadIncludesElement(reader);
}

void ScmConfig::ReadFeatures(XmlReader& reader, XmlSerializationContext& context)
{
    this->featuresConfig.ReadXml(reader, context);
}

void ScmConfig::WriteXml(XmlWriter& writer, XmlSerializationContext& context)
{
    writer.WriteStartElement(featuresConfigXmlName);
    this->featuresConfig.WriteXml(writer, context);
    writer.WriteEndElement();
}

void ScmConfig::Migrate()
{
    this->featuresConfig.MigrateProfinetFeature();
}

} // namespace Kiv::System::Scm::Internal::Config
