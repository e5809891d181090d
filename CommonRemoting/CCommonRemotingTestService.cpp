#include "CommonRemoting/CCommonRemotingTestService.hpp"

#include "CommonRemoting/Internal/TestServiceMarshalling.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RscType.hpp"

#include <algorithm>

namespace CommonRemoting
{

using Internal::TestServiceMarshalling;

namespace
{
constexpr std::uint32_t PieceSize = 64;
} // namespace

RemotingServiceBase* CCommonRemotingTestService::CreateInstance()
{
    return new CCommonRemotingTestService();
}

void CCommonRemotingTestService::ReadData(RemotingServerContext& context, std::uint32_t n, bool check)
{
    std::uint8_t piece[PieceSize];
    for (std::uint32_t done = 0; done < n;)
    {
        std::uint32_t count = std::min(PieceSize, n - done);
        context.reader.Read(piece, static_cast<std::int32_t>(count));
        if (check)
        {
            for (std::uint32_t i = 0; i < count; ++i)
            {
                if (piece[i] != static_cast<std::uint8_t>(done + i))
                {
                    // The untagged rest of the array would otherwise be taken
                    // for values while the abort skips to the end of the request.
                    context.reader.Skip(static_cast<std::int64_t>(n) - done - count);
                    context.AbortRequest(RemotingErrorCode::InvalidArgument);
                }
            }
        }
        done += count;
    }
}

void CCommonRemotingTestService::WriteData(RemotingServerContext& context, std::uint32_t n, bool increment)
{
    std::uint8_t value = 0;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        context.writer.WriteTag(TestServiceMarshalling::Tag(RscType::Uint8));
        context.writer.Write(&value, 1);
        if (increment)
        {
            ++value;
        }
    }
}

void CCommonRemotingTestService::Invoke(int methodHandle, RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BinaryWriter2& writer = context.writer;
    switch (methodHandle)
    {
    case AbortRequestTest:
    {
        std::uint32_t count = reader.ReadUint32(false);
        std::uint32_t length = reader.ReadArrayLength();
        std::uint32_t taken = std::min(count, length);
        ReadData(context, taken, false);
        // What the client sent beyond count is not a value: drop it before the
        // abort looks for the end of the request.
        reader.Skip(static_cast<std::int64_t>(length) - taken);
        context.AbortRequest(RemotingErrorCode::ClosedByTestService);
    }
    case AbortConnectionTest:
    {
        bool sendError = TestServiceMarshalling::ReadFlag(reader);
        std::uint32_t count = reader.ReadUint32(false);
        std::uint32_t length = reader.ReadArrayLength();
        ReadData(context, std::min(count, length), false);
        if (sendError)
        {
            writer.WriteError(true, RemotingContext::ErrorCategory,
                static_cast<std::uint32_t>(RemotingErrorCode::ClosedByTestService), "Connection was closed");
        }
        // As if the peer had gone: nothing more is written.
        context.AbortConnection(RemotingErrorCode::ConnectionClosed);
    }
    case WriteArrayTest:
    {
        bool check = TestServiceMarshalling::ReadFlag(reader);
        std::uint32_t length = reader.ReadArrayLength();
        ReadData(context, length, check);
        TestServiceMarshalling::WriteCountReply(writer, length);
        return;
    }
    case ReadArrayTest:
    {
        bool increment = TestServiceMarshalling::ReadFlag(reader);
        std::uint32_t n = TestServiceMarshalling::ReadInt32(reader);
        TestServiceMarshalling::CheckProducedCount(context, n, TestServiceMarshalling::MaxProducedElements);
        writer.WriteConfirmation(false);
        writer.WriteArrayLength(n);
        WriteData(context, n, increment);
        return;
    }
    default:
        context.AbortRequest(RemotingErrorCode::UnknownMethod);
    }
}

} // namespace CommonRemoting
