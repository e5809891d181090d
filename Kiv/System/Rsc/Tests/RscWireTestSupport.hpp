#pragma once

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Rsc::Services::Tests
{

using Bytes = std::vector<std::uint8_t>;

// The one place where the tests bind the RSC reader and writer to the
// transport's reader and writer over memory.
struct WireSettings
{
    bool tagging = true;
    int version = CommonRemoting::RemotingHeader::CurrentVersion;
    // A client call: transport aborts surface as RscException.
    bool client = false;
};

// Stands for the context of a client call: the RSC layer only asks whether there is one.
inline RscClientContext* ClientCallMarker()
{
    static int marker = 0;
    return reinterpret_cast<RscClientContext*>(&marker);
}

// The header of the call: its version byte rules the byte forms.
inline CommonRemoting::RemotingHeader Header(const WireSettings& settings)
{
    CommonRemoting::RemotingHeader header;
    header.versionAndFlags = static_cast<std::uint16_t>(settings.version);
    return header;
}

// A writer into memory, kept with everything it needs.
class WireWriter
{
public:
    explicit WireWriter(const WireSettings& settings)
        : header(Header(settings)), context(stream, &header, settings.tagging, settings.client),
          writer(context.writer, settings.client ? ClientCallMarker() : nullptr)
    {
    }

    RscWriter& Get() { return writer; }
    RemotingWriter& Remoting() { return writer.GetRemotingWriter(); }
    // Everything written so far (flushed, no framing).
    Bytes Written()
    {
        stream.Flush(false);
        return stream.Sent();
    }

private:
    CommonRemoting::Tests::MemoryTransportStream stream;
    CommonRemoting::RemotingHeader header;
    CommonRemoting::Tests::StreamContext context;
    RscWriter writer;
};

// The bytes that one write action puts on the wire.
inline Bytes Encode(const WireSettings& settings, const std::function<void(RscWriter&)>& action)
{
    WireWriter wire(settings);
    action(wire.Get());
    return wire.Written();
}

// A reader over given bytes, kept with everything it needs.
class WireReader
{
public:
    WireReader(const Bytes& input, const WireSettings& settings)
        : stream(input), header(Header(settings)), context(stream, &header, settings.tagging, settings.client),
          reader(context.reader, settings.client ? ClientCallMarker() : nullptr)
    {
    }

    RscReader& Get() { return reader; }
    RemotingReader& Remoting() { return reader.GetRemotingReader(); }
    // The bytes not consumed yet (buffered or not), read until the input ends.
    Bytes Rest()
    {
        Bytes rest;
        for (;;)
        {
            try
            {
                rest.push_back(static_cast<std::uint8_t>(Remoting().ReadTag()));
            }
            catch (...)
            {
                return rest;
            }
        }
    }

private:
    CommonRemoting::Tests::MemoryTransportStream stream;
    CommonRemoting::RemotingHeader header;
    CommonRemoting::Tests::StreamContext context;
    RscReader reader;
};

// How a read or write action ended.
struct Outcome
{
    enum class Kind
    {
        Success,
        // The transport's non-local exit (server side).
        TransportAbort,
        RscException,
        OtherException,
    };
    Kind kind = Kind::Success;
    std::uint32_t code = 0;
    std::string message;
};

inline Outcome OutcomeOf(const std::function<void()>& action)
{
    Outcome outcome;
    try
    {
        action();
    }
    catch (const CommonRemoting::RemotingAbort& abort)
    {
        outcome = {Outcome::Kind::TransportAbort, static_cast<std::uint32_t>(abort.GetErrorCode()), abort.GetMessage()};
    }
    catch (const CommonRemoting::CommonRemotingException& exception)
    {
        outcome = {Outcome::Kind::TransportAbort, static_cast<std::uint32_t>(exception.GetErrorCode()),
            exception.GetMessage()};
    }
    catch (const RscException& exception)
    {
        outcome = {Outcome::Kind::RscException, static_cast<std::uint32_t>(exception.GetErrorCode()),
            exception.GetMessage().c_str()};
    }
    catch (const Kiv::Exception& exception)
    {
        outcome = {Outcome::Kind::OtherException, 0, exception.GetMessage().c_str()};
    }
    return outcome;
}

// The code of a transport abort (server side) or of the RscException (client
// side) that the action ends with; nothing when it succeeds or fails otherwise.
inline std::optional<std::uint32_t> AbortCodeOf(const std::function<void()>& action)
{
    Outcome outcome = OutcomeOf(action);
    if (outcome.kind == Outcome::Kind::TransportAbort || outcome.kind == Outcome::Kind::RscException)
    {
        return outcome.code;
    }
    return std::nullopt;
}

// The bytes written before the action ended, and how it ended.
inline std::pair<Bytes, Outcome> EncodeOutcome(
    const WireSettings& settings, const std::function<void(RscWriter&)>& action)
{
    WireWriter wire(settings);
    Outcome outcome = OutcomeOf([&] { action(wire.Get()); });
    return {wire.Written(), outcome};
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

} // namespace Kiv::System::Rsc::Services::Tests
