#pragma once

#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Ipc
{

// The size of a component's shared data, from the mandatory attribute "size"
// of its "SharedDataSettings" element. Only read.
class SharedDataSettings : public Xml::IXmlSerializable
{
public:
    SharedDataSettings() = default;
    ~SharedDataSettings() override = default;

    // XmlException when "size" is missing (the size stays as it was) or is
    // not an unsigned 32-bit number.
    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override;
    void WriteXml(Xml::XmlWriter& writer, Xml::XmlSerializationContext& context) override;

    std::uint32_t GetSize() const noexcept { return this->size; }

private:
    std::uint32_t size = 0;
};

} // namespace Kiv::System::Commons::Ipc
