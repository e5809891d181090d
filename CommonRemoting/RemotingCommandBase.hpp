#pragma once

#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingHeader.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

class BinaryReader2;
class BinaryWriter2;
class RemotingContext;

// One request/response exchange of the remoting protocol. The client side
// writes the request and reads the response in Process; the server side reads
// the request (ProcessRequest), lets its caller do the work, and writes the
// response (ProcessResponse). The reader and writer are those of one
// connection; their bound header is the connection's (on the server: the
// request just read).
class RemotingCommandBase
{
public:
    static constexpr std::size_t NameCapacity = 128;

    virtual ~RemotingCommandBase() = default;

    bool ProcessRequest(BinaryReader2& reader, BinaryWriter2& writer);
    bool ProcessResponse(BinaryReader2& reader, BinaryWriter2& writer);
    bool ProcessErrorResponse(BinaryWriter2& writer, std::uint32_t code, const char* category, const char* message);
    bool Process(BinaryReader2& reader, BinaryWriter2& writer);

    // The same with the reader and writer of a context.
    bool ProcessRequest(RemotingContext& context);
    bool ProcessResponse(RemotingContext& context);
    bool ProcessErrorResponse(RemotingContext& context, std::uint32_t code, const char* category, const char* message);
    bool Process(RemotingContext& context);

    // Copies at most NameCapacity - 1 bytes of text into a name buffer.
    static void SetName(char (&buffer)[NameCapacity], const std::string& text);

protected:
    RemotingCommandBase() = default;

    virtual bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) = 0;
    virtual bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) = 0;
    virtual bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) = 0;

    // The request header of the client: the plain copy of the connection's header.
    static RemotingHeader MakeRequestHeader(const BinaryWriter2& writer, RemotingCommand command, std::uint16_t dataLength);
    // The response copy of the request with the given command number.
    static RemotingHeader MakeResponseHeader(const BinaryReader2& reader, std::uint16_t command);
    // Sends what was written with the datagram end; a failure aborts.
    static void SendRequest(BinaryWriter2& writer);
    // Reads the response header; a refused header aborts (after logging logName's line when given).
    static RemotingHeader ReadResponseHeader(BinaryReader2& reader, const char* logName);
    static void RequireName(BinaryWriter2& writer, const char* name);
    // Reads a name of dataLength bytes (already checked to fit) and terminates it.
    static void ReadName(BinaryReader2& reader, char (&buffer)[NameCapacity], std::uint32_t length);
    static void WriteName(BinaryWriter2& writer, const char* name);
    static std::uint16_t NameLength(const char* name);
    static std::uint16_t NameLength(const std::string& name);
    // Reads a string body cut at NameCapacity bytes.
    static std::string ReadBody(BinaryReader2& reader);
    static void WriteBody(BinaryWriter2& writer, const std::string& text);
};

} // namespace CommonRemoting
