#include "Kiv/Plc/Commons/Meta/ArrayDimension.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::Plc::Commons::Meta
{

void ArrayDimension::Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const
{
    writer.Write(length);
    writer.Write(lowerBound);
}

void ArrayDimension::Deserialize(Kiv::System::Rsc::Services::RscReader& reader)
{
    reader.Read(length);
    reader.Read(lowerBound);
}

} // namespace Kiv::Plc::Commons::Meta
