#include "Kiv/System/Scm/Internal/Config/FeaturesConfig.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Scm::Internal::Config
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void FeaturesConfig::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this, {{featureXmlName, 0, &FeaturesConfig::ReadFeature}}, MaxElements, reader, context);
}

void FeaturesConfig::ReadFeature(XmlReader& reader, XmlSerializationContext& context)
{
    FeatureConfig feature;
    feature.ReadXml(reader, context);
    if (!this->AddFeatureConfig(feature.GetFeatureId(), feature.IsEnabled()))
    {
        LogFormat(log, LogLevel::Warning, "Ignoring second definition of feature '{0}' in file: {1}",
            feature.GetFeatureId(), reader.GetFileName());
    }
}

void FeaturesConfig::WriteXml(XmlWriter& writer, XmlSerializationContext& context)
{
    for (auto& [id, feature] : this->features)
    {
        writer.WriteStartElement(featureXmlName);
        feature.WriteXml(writer, context);
        writer.WriteEndElement();
    }
}

bool FeaturesConfig::AddFeatureConfig(const String& featureId, bool isEnabled)
{
    const auto [entry, inserted] = this->features.try_emplace(featureId, featureId, isEnabled);
    return inserted || entry->second.IsEnabled() == isEnabled;
}

void FeaturesConfig::MigrateProfinetFeature()
{
    const auto legacy = this->features.find(featureIdPN);
    if (legacy == this->features.end())
    {
        return;
    }
    const auto flagOf = [this](const char* id) {
        const auto entry = this->features.find(id);
        return entry != this->features.end() && entry->second.IsEnabled();
    };
    const bool legacyEnabled = legacy->second.IsEnabled();
    const bool controller = legacyEnabled || flagOf(featureIdPNC);
    const bool device = legacyEnabled || flagOf(featureIdPND);
    this->features.erase(legacy);
    this->ApplyMigratedState(featureIdPNC, controller);
    this->ApplyMigratedState(featureIdPND, device);
}

void FeaturesConfig::ApplyMigratedState(const char* featureId, bool isEnabled)
{
    // An enabled PROFINET feature is its default: no entry is stored for it.
    if (isEnabled)
    {
        this->features.erase(featureId);
    }
    else
    {
        this->features.insert_or_assign(featureId, FeatureConfig(featureId, false));
    }
}

} // namespace Kiv::System::Scm::Internal::Config
