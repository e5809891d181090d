#include "Kiv/System/Rsc/Services/RscGuid.hpp"

#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::Configuration::Uuid;

RscGuid::RscGuid(const Uuid& uuid) noexcept
{
    uuid.CopyLittleEndianTo(bytes.data());
}

Uuid RscGuid::ToUuid() const
{
    return Uuid::CreateFromLittleEndian(bytes.data());
}

String RscGuid::ToString() const
{
    return ToUuid().ToString();
}

void RscGuid::Read(RscReader& reader)
{
    reader.GetRemotingReader().ReadDataInternal(bytes.data(), Size);
}

void RscGuid::Write(RscWriter& writer) const
{
    writer.GetRemotingWriter().WriteDataInternal(bytes.data(), Size);
}

} // namespace Kiv::System::Rsc::Services
