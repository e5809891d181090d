#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

// One "Dependency" of a library: a further file the library needs beside it.
class Dependency : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "Dependency";
    static constexpr const char* binaryPathXmlName = "binaryPath";

    Dependency() = default;
    explicit Dependency(const Kiv::BasicString<char>& binaryPath);
    Dependency(const Dependency&) = default;
    Dependency& operator=(const Dependency&) = default;
    ~Dependency() override = default;

    // "binaryPath" is mandatory and resolved as a path; an empty result
    // raises "Dependency's binaryPath must not be empty.".
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool Equals(const Dependency& other) const;

    const Kiv::BasicString<char>& GetBinaryPath() const noexcept { return this->binaryPath; }
    void SetBinaryPath(const Kiv::BasicString<char>& value) { this->binaryPath = value; }

private:
    Kiv::BasicString<char> binaryPath;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
