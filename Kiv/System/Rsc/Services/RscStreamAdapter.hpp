#pragma once

#include "Kiv/System/Rsc/Services/RscStream.hpp"

namespace Kiv::System::Commons::Io
{
class Stream;
}

namespace Kiv::System::Rsc::Services
{

class RscReader;
class RscWriter;

// A stream parameter of a service method. It carries either a Commons stream
// (the data is copied to or from it when the parameter is marshalled) or an
// RscStream bound to the call's writer or reader (the implementation moves the
// data itself during its call).
class RscStreamAdapter
{
public:
    RscStreamAdapter() noexcept = default;
    // The Commons stream is not owned.
    explicit RscStreamAdapter(Kiv::System::Commons::Io::Stream& stream) noexcept : stream(&stream) {}
    explicit RscStreamAdapter(const RscStream& rscStream) noexcept : rscStream(rscStream) {}

    Kiv::System::Commons::Io::Stream* GetStream() const noexcept { return stream; }
    void SetStream(Kiv::System::Commons::Io::Stream* value) noexcept { stream = value; }
    // InvalidOperationException "RscStream was not initialized." when it has
    // neither writer nor reader.
    RscStream& GetRscStream();
    // The stream without the check, for binding it to a writer or reader.
    RscStream& GetRscStreamInternal() noexcept { return rscStream; }

    // Writes the parameter: the whole Commons stream, or the adapter's own
    // RscStream passed on.
    void SerializeTo(RscWriter& writer);
    // Reads the parameter: into the Commons stream, or into the adapter's own
    // RscStream (bound to a writer) to pass it on.
    void DeserializeFrom(RscReader& reader);

    // Between the Commons stream and the RscStream of the adapter;
    // "Stream to deserialize to was not set." without Commons stream.
    void Serialize();
    void Deserialize();

    // Copies the argument into the parameter: through the RscStream when it
    // writes, else into the adapter's Commons stream.
    void ReadFrom(Kiv::System::Commons::Io::Stream& source);
    // Copies the parameter into the argument: from the RscStream when it
    // reads, else from the adapter's Commons stream.
    void WriteTo(Kiv::System::Commons::Io::Stream& target);
    void Skip();

private:
    Kiv::System::Commons::Io::Stream* stream = nullptr;
    RscStream rscStream;
};

} // namespace Kiv::System::Rsc::Services
