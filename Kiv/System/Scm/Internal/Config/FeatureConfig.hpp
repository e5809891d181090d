#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Scm::Internal::Config
{

// One stored feature state: the feature's id and whether it is forced on or
// off ("Feature" element with "id" and "enable").
class FeatureConfig : public Commons::Xml::IXmlSerializable,
                      private Commons::Configuration::ConfigReader<FeatureConfig>
{
public:
    static constexpr const char* featureIdXmlName = "id";
    static constexpr const char* isEnabledXmlName = "enable";

    FeatureConfig() = default;
    FeatureConfig(const String& featureId, bool isEnabled);
    ~FeatureConfig() override = default;
    FeatureConfig(const FeatureConfig&) = default;
    FeatureConfig& operator=(const FeatureConfig&) = default;

    // Both attributes are mandatory; an "enable" that is no bool raises the
    // reader's XmlException.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    const String& GetFeatureId() const noexcept { return this->featureId; }
    bool IsEnabled() const noexcept { return this->isEnabled; }
    void SetEnabled(bool value) noexcept { this->isEnabled = value; }

private:
    String featureId;
    bool isEnabled = false;
};

} // namespace Kiv::System::Scm::Internal::Config
