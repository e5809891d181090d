#include "Kiv/Plc/Commons/Internal/Gds/Buffer/GdsBufferKind.hpp"

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

const Kiv::EnumDictionary<GdsBufferKind>& GetEnumDictionary(GdsBufferKind)
{
    static const Kiv::EnumDictionary<GdsBufferKind> dictionary("", {
        {GdsBufferKind::None, "None"},
        {GdsBufferKind::Default, "Default"},
        {GdsBufferKind::Single, "Single"},
        {GdsBufferKind::SingleUnsynced, "SingleUnsynced"},
        {GdsBufferKind::Handshake, "Handshake"},
        {GdsBufferKind::Double, "Double"},
        {GdsBufferKind::Quad, "Quad"},
        {GdsBufferKind::Multi, "Multi"},
        {GdsBufferKind::Ring, "Ring"},
        {GdsBufferKind::AnsiC, "AnsiC"},
        {GdsBufferKind::IoData, "IoData"},
    });
    return dictionary;
}

const Kiv::EnumDictionary<BufferError>& GetEnumDictionary(BufferError)
{
    static const Kiv::EnumDictionary<BufferError> dictionary("", {
        {BufferError::None, "None"},
        {BufferError::DataNotValid, "DataNotValid"},
        {BufferError::Empty, "Empty"},
        {BufferError::Overwritten, "Overwritten"},
    });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
