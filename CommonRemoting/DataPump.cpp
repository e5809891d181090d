#include "CommonRemoting/DataPump.hpp"

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"

#include <algorithm>

namespace CommonRemoting
{

using Internal::RemotingLog;

class DataPump::DepthGuard
{
public:
    explicit DepthGuard(DataPump& pump) : pump(pump)
    {
        if (++pump.depth > MaxDepth)
        {
            pump.depth = 0;
            RemotingLog::Write(RemotingLog::LogLevel::Error, "DataPump: values nested too deeply");
            pump.reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
        }
    }
    ~DepthGuard()
    {
        if (pump.depth > 0)
        {
            --pump.depth;
        }
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    DataPump& pump;
};

void DataPump::PumpData(std::uint64_t n)
{
    while (n > 0)
    {
        auto step = static_cast<std::int32_t>(std::min<std::uint64_t>(n, sizeof(this->buffer)));
        this->reader.Read(this->buffer, step);
        this->writer.Write(this->buffer, step);
        n -= static_cast<std::uint64_t>(step);
    }
}

int DataPump::GetValueSize(std::uint8_t tag)
{
    switch (tag)
    {
    case 0:
        RemotingLog::Write(RemotingLog::LogLevel::Error, "DataPump: Invalid DataTag received '0'");
        this->reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
    case 1: return 0;
    case 2: case 4: case 5: return 1;
    case 3: case 6: case 7: return 2;
    case 8: case 9: case 12: case 41: case 43: case 45: case 47: return 4;
    case 10: case 11: case 13: case 23: case 42: case 44: case 46: case 48: return 8;
    case 24: case 25: return 16;
    default: return -1;
    }
}

std::uint8_t DataPump::PumpTag()
{
    std::uint8_t tag = this->reader.ReadRawByte();
    this->writer.WriteTag(tag);
    return tag;
}

void DataPump::PumpTagAndValue()
{
    PumpValue(PumpTag());
}

void DataPump::PumpStringBody()
{
    std::uint16_t count = static_cast<std::uint16_t>(this->reader.ReadUint16(true));
    this->writer.WriteUint16(count, true);
    PumpData(count);
}

void DataPump::PumpValue(std::uint8_t tag)
{
    DepthGuard guard(*this);
    int size = GetValueSize(tag);
    if (size >= 0)
    {
        PumpData(static_cast<std::uint64_t>(size));
        return;
    }
    switch (static_cast<RscType>(tag))
    {
    case RscType::Struct:
    {
        std::uint16_t count = static_cast<std::uint16_t>(this->reader.ReadUint16(true));
        this->writer.WriteUint16(count, true);
        PumpStruct(count);
        return;
    }
    case RscType::String:
    case RscType::AnsiString:
    case RscType::Utf16String:
    case RscType::SecureString: PumpStringBody(); return;
    case RscType::Array: PumpArray(); return;
    case RscType::Object:
    case RscType::SecurityToken: PumpObject(); return;
    case RscType::Stream: PumpStream(); return;
    case RscType::Enumerator: PumpEnumerator(); return;
    case RscType::Exception: PumpException(); return;
    default: break;
    }
    RemotingLog::Write(RemotingLog::LogLevel::Error, "DataPump: Invalid DataTag received '0x%X'", tag);
    this->reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
}

void DataPump::PumpObject()
{
    std::uint8_t type = this->reader.ReadRawByte();
    this->writer.Write(&type, 1);
    PumpValue(type);
}

void DataPump::PumpSecurityToken()
{
    PumpObject();
}

void DataPump::PumpStruct(std::uint16_t fieldCount)
{
    for (std::uint32_t i = 0; i < fieldCount; ++i)
    {
        PumpTagAndValue();
    }
}

void DataPump::PumpArray()
{
    int dimensions = 1;
    std::uint8_t elementTag = PumpTag();
    while (elementTag == static_cast<std::uint8_t>(RscType::Array))
    {
        if (++dimensions > MaxDepth)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "DataPump: values nested too deeply");
            this->reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
        }
        elementTag = PumpTag();
    }
    std::uint16_t fieldCount = 0;
    if (elementTag == static_cast<std::uint8_t>(RscType::Struct))
    {
        fieldCount = static_cast<std::uint16_t>(this->reader.ReadUint16(true));
        this->writer.WriteUint16(fieldCount, true);
    }
    PumpDimensions(dimensions, elementTag, fieldCount);
}

void DataPump::PumpDimensions(int dimensions, std::uint8_t elementTag, std::uint16_t fieldCount)
{
    DepthGuard guard(*this);
    std::uint32_t count = this->reader.ReadArrayLength();
    this->writer.WriteArrayLength(count);
    if (dimensions > 1)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PumpDimensions(dimensions - 1, elementTag, fieldCount);
        }
        return;
    }
    int size = elementTag == 0 ? -1 : GetValueSize(elementTag);
    if (size >= 0)
    {
        PumpData(static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(size));
        return;
    }
    switch (static_cast<RscType>(elementTag))
    {
    case RscType::String:
    case RscType::AnsiString:
    case RscType::Utf16String:
    case RscType::SecureString:
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PumpStringBody();
        }
        return;
    case RscType::Object:
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PumpObject();
        }
        return;
    case RscType::Struct:
        // Structures without fields read nothing: a count of them would loop
        // without consuming input, so only an empty array of them is accepted.
        if (fieldCount == 0 && count > 0)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error,
                "DataPump: array of %u structures without fields", static_cast<unsigned>(count));
            this->reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PumpStruct(fieldCount);
        }
        return;
    default: break;
    }
    RemotingLog::Write(
        RemotingLog::LogLevel::Error, "DataPump: Invalid DataTag as array element occurs '0x%X'", elementTag);
    this->reader.AbortConnection(RemotingErrorCode::ProtocolViolation);
}

void DataPump::PumpStream()
{
    this->writer.WriteUint32(this->reader.ReadUint32(true), true);
    for (;;)
    {
        std::uint32_t chunk = this->reader.ReadUint32(true);
        this->writer.WriteUint32(chunk, true);
        if (chunk == 0xFFFFFFFFu)
        {
            return;
        }
        PumpData(chunk);
    }
}

void DataPump::PumpEnumerator()
{
    for (;;)
    {
        std::uint8_t tag = PumpTag();
        if (tag == static_cast<std::uint8_t>(RscType::End) || tag == EndTag)
        {
            return;
        }
        PumpValue(tag);
    }
}

void DataPump::PumpException()
{
    PumpTagAndValue();
    PumpTagAndValue();
}

bool DataPump::PumpConfirmation(RemotingHeader& header)
{
    int error = 0;
    if (!header.Read(this->reader, error))
    {
        this->reader.AbortConnection(error);
    }
    RemotingHeader copy(header);
    copy.Write(this->writer);
    if (header.command != static_cast<std::uint16_t>(RemotingCommand::Error))
    {
        return true;
    }
    if (header.dataLength != 0)
    {
        PumpData(header.dataLength);
        return false;
    }
    PumpTagAndValue(); // code
    PumpTagAndValue(); // category
    PumpTagAndValue(); // object array
    return false;
}

void DataPump::PumpDataTagMessage()
{
    for (;;)
    {
        std::uint8_t tag = PumpTag();
        if (tag == EndTag)
        {
            return;
        }
        PumpValue(tag);
    }
}

void DataPump::Flush()
{
    RemotingStreamBase* stream = this->writer.GetStream();
    if (stream == nullptr || !stream->Flush(true))
    {
        this->writer.AbortConnection(stream != nullptr ? stream->GetLastSendError() : RemotingErrorCode::SendError);
    }
}

void DataPump::ErrorEnd(const RemotingHeader& header)
{
    // The version-1 form carries no end tag.
    if (header.dataLength == 0)
    {
        this->reader.ReadTag(EndTag);
        this->writer.WriteTag(EndTag);
    }
}

void DataPump::PumpDataTagRequest(bool flush)
{
    PumpDataTagMessage();
    if (flush)
    {
        Flush();
    }
}

void DataPump::PumpDataTagResponse(bool flush)
{
    RemotingHeader header;
    if (PumpConfirmation(header))
    {
        PumpDataTagMessage();
    }
    else
    {
        ErrorEnd(header);
    }
    if (flush)
    {
        Flush();
    }
}

void DataPump::PumpDatagramRequest(bool flush)
{
    this->reader.ForwardDatagramRequest(this->writer);
    if (flush)
    {
        Flush();
    }
}

void DataPump::PumpDatagramResponse(bool flush)
{
    RemotingHeader header;
    if (PumpConfirmation(header))
    {
        this->reader.ForwardDatagramResponse(this->writer);
    }
    else
    {
        ErrorEnd(header);
        // The error's datagram end must be taken as well, or the next response
        // read from this stream would start on it.
        this->reader.ForwardDatagramResponse(this->writer);
    }
    if (flush)
    {
        Flush();
    }
}

} // namespace CommonRemoting
