#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

// An element of the acf settings that only names a further settings file in
// its "path" attribute (remote services, notification manager, security).
// Each reading of the element sets the path: the attribute's value taken
// relative to the file that holds the element, or the class's default file
// name when the attribute is absent. Placeholders stay until ResolvePaths.
class PathSettingsBase : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* pathXmlName = "path";

    ~PathSettingsBase() override = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Replaces the placeholders of the path by the variables' values.
    void ResolvePaths();

    const Kiv::BasicString<char>& GetPath() const noexcept { return this->path; }
    bool HasPath() const noexcept { return !this->path.empty(); }

protected:
    explicit PathSettingsBase(const char* defaultFilename) : defaultFilename(defaultFilename) {}
    PathSettingsBase(const PathSettingsBase&) = default;
    PathSettingsBase& operator=(const PathSettingsBase&) = default;

private:
    const char* defaultFilename;
    Kiv::BasicString<char> path;
};

} // namespace Kiv::System::Acf::Internal::Settings
