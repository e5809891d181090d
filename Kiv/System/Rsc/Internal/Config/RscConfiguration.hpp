#pragma once

#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Rsc/Internal/Config/RscSettings.hpp"

namespace Kiv::System::Rsc::Internal::Config
{

// The content of an RSC settings document ("RscSettingsDocument"): its
// "RscSettings" element. Unknown children of the root are reported to the
// reading context and skipped; several "RscSettings" are read in turn, later
// values overriding earlier ones; none is reported as missing.
class RscConfiguration : public Kiv::System::Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* rscSettingsXmlName = "RscSettings";
    static constexpr const char* documentXmlName = "RscSettingsDocument";

    RscConfiguration();
    ~RscConfiguration() override;

    void ReadXml(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context) override;
    // The document is only read: nothing is written.
    void WriteXml(Kiv::System::Commons::Xml::XmlWriter& writer,
        Kiv::System::Commons::Xml::XmlSerializationContext& context) override;

    RscSettings& GetRscSettings() noexcept { return this->rscSettings; }
    const RscSettings& GetRscSettings() const noexcept { return this->rscSettings; }

private:
    RscSettings rscSettings;
};

} // namespace Kiv::System::Rsc::Internal::Config
