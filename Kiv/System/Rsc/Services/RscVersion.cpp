#include "Kiv/System/Rsc/Services/RscVersion.hpp"

#include "Kiv/System/Rsc/Services/Internal/LittleEndian.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

namespace Kiv::System::Rsc::Services
{

using Internal::DecodeLittleEndian;
using Internal::EncodeLittleEndian;

void RscVersion::Read(RscReader& reader)
{
    std::uint8_t bytes[16];
    reader.GetRemotingReader().ReadDataInternal(bytes, sizeof(bytes));
    major = DecodeLittleEndian<std::uint32_t>(bytes);
    minor = DecodeLittleEndian<std::uint32_t>(bytes + 4);
    build = DecodeLittleEndian<std::uint32_t>(bytes + 8);
    patch = DecodeLittleEndian<std::uint32_t>(bytes + 12);
}

void RscVersion::Write(RscWriter& writer) const
{
    std::uint8_t bytes[16];
    EncodeLittleEndian(major, bytes);
    EncodeLittleEndian(minor, bytes + 4);
    EncodeLittleEndian(build, bytes + 8);
    EncodeLittleEndian(patch, bytes + 12);
    writer.GetRemotingWriter().WriteDataInternal(bytes, sizeof(bytes));
}

// BasicVersion keeps major, minor and patch in 8 bits; a version received from
// a peer must print as it was sent, so the numbers are formatted here in full.
String RscVersion::ToString() const
{
    return String::Format("{0:d}.{1:d}.{2:d}.{3:d}", major, minor, patch, build);
}

} // namespace Kiv::System::Rsc::Services
