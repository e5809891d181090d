#include "Kiv/Plc/Commons/Meta/CustomAttribute.hpp"

#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::Plc::Commons::Meta
{

namespace
{
constexpr std::uint32_t NameCapacity = 256;
}

void CustomAttribute::Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const
{
    Internal::Meta::WriteName(writer, name, NameCapacity);
    writer.Write(value);
}

void CustomAttribute::Deserialize(Kiv::System::Rsc::Services::RscReader& reader)
{
    name = Internal::Meta::ReadName(reader, NameCapacity);
    reader.Read(value);
}

} // namespace Kiv::Plc::Commons::Meta
