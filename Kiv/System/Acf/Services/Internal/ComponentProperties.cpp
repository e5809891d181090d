#include "Kiv/System/Acf/Services/Internal/ComponentProperties.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

namespace Kiv::System::Acf::Services::Internal
{

using Rsc::Services::RscCodec;

void ComponentProperties::Serialize(Rsc::Services::RscWriter& writer) const
{
    RscCodec<std::uint32_t>::Write(writer, this->StartOrder);
    RscCodec<ComponentCategory>::Write(writer, this->Category);
    RscCodec<bool>::Write(writer, this->IsSystemComponent);
    RscCodec<bool>::Write(writer, this->IsControllerComponent);
}

void ComponentProperties::Deserialize(Rsc::Services::RscReader& reader)
{
    RscCodec<std::uint32_t>::Read(reader, this->StartOrder);
    RscCodec<ComponentCategory>::Read(reader, this->Category);
    RscCodec<bool>::Read(reader, this->IsSystemComponent);
    RscCodec<bool>::Read(reader, this->IsControllerComponent);
}

} // namespace Kiv::System::Acf::Services::Internal
