#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Stream.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::InvalidOperationException;

RscStream& RscStreamAdapter::GetRscStream()
{
    if (rscStream.GetWriter() == nullptr && rscStream.GetReader() == nullptr)
    {
        throw InvalidOperationException("RscStream was not initialized.");
    }
    return rscStream;
}

void RscStreamAdapter::SerializeTo(RscWriter& writer)
{
    RscStream target(writer.GetRemotingWriter());
    if (stream != nullptr)
    {
        target.SerializeFrom(*stream);
    }
    else
    {
        target.SerializeFrom(GetRscStream());
    }
}

void RscStreamAdapter::DeserializeFrom(RscReader& reader)
{
    RscStream source(reader.GetRemotingReader());
    if (stream != nullptr)
    {
        source.DeserializeTo(*stream);
    }
    else
    {
        source.DeserializeTo(GetRscStream());
    }
}

void RscStreamAdapter::Serialize()
{
    if (stream == nullptr)
    {
        throw InvalidOperationException("Stream to deserialize to was not set.");
    }
    GetRscStream().SerializeFrom(*stream);
}

void RscStreamAdapter::Deserialize()
{
    if (stream == nullptr)
    {
        throw InvalidOperationException("Stream to deserialize to was not set.");
    }
    GetRscStream().DeserializeTo(*stream);
}

void RscStreamAdapter::ReadFrom(Kiv::System::Commons::Io::Stream& source)
{
    if (rscStream.GetWriter() != nullptr)
    {
        rscStream.SerializeFrom(source);
    }
    else if (stream != nullptr)
    {
        source.CopyTo(*stream);
    }
    else
    {
        throw InvalidOperationException("Could not read from stream: neither rsc stream nor stream pointer were set.");
    }
}

void RscStreamAdapter::WriteTo(Kiv::System::Commons::Io::Stream& target)
{
    if (rscStream.GetReader() != nullptr)
    {
        rscStream.DeserializeTo(target);
    }
    else if (stream != nullptr)
    {
        stream->CopyTo(target);
    }
    else
    {
        throw InvalidOperationException("Could not write to stream: neither rsc stream nor stream pointer were set.");
    }
}

void RscStreamAdapter::Skip()
{
    GetRscStream().Skip();
}

} // namespace Kiv::System::Rsc::Services
