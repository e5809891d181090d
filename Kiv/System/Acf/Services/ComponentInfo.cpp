#include "Kiv/System/Acf/Services/ComponentInfo.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::System::Acf::Services
{

using Rsc::Services::RscCodec;

void ComponentInfo::Serialize(Rsc::Services::RscWriter& writer) const
{
    RscCodec<Rsc::Services::RscString<512>>::Write(writer, this->componentName);
    RscCodec<Rsc::Services::RscString<512>>::Write(writer, this->componentType);
    RscCodec<Rsc::Services::RscString<512>>::Write(writer, this->libraryName);
    RscCodec<std::uint32_t>::Write(writer, this->startOrder);
    RscCodec<bool>::Write(writer, this->isRequired);
    RscCodec<bool>::Write(writer, this->isEnabled);
}

void ComponentInfo::Deserialize(Rsc::Services::RscReader& reader)
{
    RscCodec<Rsc::Services::RscString<512>>::Read(reader, this->componentName);
    RscCodec<Rsc::Services::RscString<512>>::Read(reader, this->componentType);
    RscCodec<Rsc::Services::RscString<512>>::Read(reader, this->libraryName);
    RscCodec<std::uint32_t>::Read(reader, this->startOrder);
    RscCodec<bool>::Read(reader, this->isRequired);
    RscCodec<bool>::Read(reader, this->isEnabled);
}

} // namespace Kiv::System::Acf::Services
