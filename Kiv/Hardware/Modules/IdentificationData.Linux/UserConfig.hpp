#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Linux
{

// The content of the "DiUserConfigurationDocument": the device's function and
// location texts, as attributes of its "Identification" element. The older
// spelling "Identifikation" is read too; writing always uses the new one.
// Reading applies no check to the texts. Not thread-safe: its module guards it.
class UserConfig : public System::Commons::Xml::IXmlSerializable,
                   private System::Commons::Diagnostics::Logging::Loggable<UserConfig>
{
public:
    static constexpr const char* identificationName = "Identification";
    static constexpr const char* identificationNameDeprecated = "Identifikation";
    static constexpr const char* identificationFunctionName = "Function";
    static constexpr const char* identificationLocationName = "Location";

    UserConfig() = default;

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

    const String& GetFunction() const noexcept { return this->function; }
    const String& GetLocation() const noexcept { return this->location; }
    void SetFunction(const String& value) { this->function = value; }
    void SetLocation(const String& value) { this->location = value; }

private:
    String function;
    String location;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Linux
