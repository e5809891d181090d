#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Scm/Internal/Config/FeatureConfig.hpp"

#include <map>

namespace Kiv::System::Scm::Internal::Config
{

// The stored feature states, keyed by feature id: the deviations from the
// defaults that the user or a migration chose.
class FeaturesConfig : public Commons::Xml::IXmlSerializable,
                       private Commons::Configuration::ConfigReader<FeaturesConfig>,
                       private Commons::Diagnostics::Logging::Loggable<FeaturesConfig>
{
public:
    using Features = std::map<String, FeatureConfig>;

    static constexpr const char* featureXmlName = "Feature";
    // The former combined PROFINET feature and the two that replace it.
    static constexpr const char* featureIdPN = "PROFINET";
    static constexpr const char* featureIdPNC = "PROFINET CONTROLLER";
    static constexpr const char* featureIdPND = "PROFINET DEVICE";

    FeaturesConfig() = default;
    ~FeaturesConfig() override = default;
    FeaturesConfig(const FeaturesConfig&) = default;
    FeaturesConfig& operator=(const FeaturesConfig&) = default;

    // A repeated id keeps the first entry; one with the other flag is logged.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Inserts the entry when the id is new (true); otherwise changes nothing
    // and tells whether the stored flag equals the given one.
    bool AddFeatureConfig(const String& featureId, bool isEnabled);

    // Turns the legacy "PROFINET" entry into controller and device entries.
    void MigrateProfinetFeature();

    const Features& GetFeatures() const noexcept { return this->features; }
    void Clear() noexcept { this->features.clear(); }

private:
    void ReadFeature(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ApplyMigratedState(const char* featureId, bool isEnabled);

    friend class Commons::Configuration::ConfigReader<FeaturesConfig>;

    Features features;
};

} // namespace Kiv::System::Scm::Internal::Config
