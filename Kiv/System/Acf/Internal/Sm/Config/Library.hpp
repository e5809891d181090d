#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Dependencies.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

// A component library of the acf configuration: its name, the file and the
// further files it depends on.
class Library : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "Library";
    static constexpr const char* nameXmlName = "name";
    static constexpr const char* binaryPathXmlName = "binaryPath";

    Library() = default;
    // No dependencies.
    Library(const Kiv::BasicString<char>& name, const Kiv::BasicString<char>& binaryPath);
    Library(const Library&) = default;
    Library& operator=(const Library&) = default;
    ~Library() override = default;

    // "name" and "binaryPath" are mandatory (the path resolved), then the
    // "Dependencies" children.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool Equals(const Library& other) const;

    const Kiv::BasicString<char>& GetName() const noexcept { return this->name; }
    const Kiv::BasicString<char>& GetBinaryPath() const noexcept { return this->binaryPath; }
    const Dependencies& GetDependencies() const noexcept { return this->dependencies; }
    Dependencies& GetDependencies() noexcept { return this->dependencies; }

private:
    Kiv::BasicString<char> name;
    Kiv::BasicString<char> binaryPath;
    Dependencies dependencies;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
