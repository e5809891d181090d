#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

// The "Settings" element of a component entry: the settings file handed to
// the component. Read only, as every class of the acf configuration.
class Settings : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "Settings";
    static constexpr const char* pathXmlName = "path";

    Settings() = default;
    explicit Settings(const Kiv::BasicString<char>& path);
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
    ~Settings() override = default;

    // "path" is mandatory; placeholders are replaced and a relative path is
    // taken relative to the file being read.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool Equals(const Settings& other) const;

    const Kiv::BasicString<char>& GetPath() const noexcept { return this->path; }
    void SetPath(const Kiv::BasicString<char>& value) { this->path = value; }

private:
    Kiv::BasicString<char> path;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
