#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
Bytes WriteHeader(RemotingHeader header)
{
    return Encode(true, 4, [&](BinaryWriter2& writer) { header.Write(writer); });
}

struct ReadResult
{
    bool accepted;
    int error;
    Bytes rest;
};

ReadResult ReadHeader(const Bytes& bytes, RemotingHeader& header)
{
    MemoryTransportStream stream(bytes);
    StreamContext context(stream, &header, true);
    BinaryReader2& reader = context.reader;
    int error = 0;
    bool accepted = header.Read(reader, error);
    return {accepted, error, RestOf(reader)};
}
} // namespace

TEST(RemotingHeaderTest, WritesLittleEndianWordsWithComplementedChecksum)
{
    RemotingHeader header;
    header.versionAndFlags = 0x4004;
    header.command = 2;
    header.serviceHandle = 0x0102;
    header.methodHandle = 3;
    header.serviceProviderHandle = 1;
    // Sum 0x4004+2+0x0102+3+1 = 0x410C; complement 0xBEF3.
    EXPECT_EQ(WriteHeader(header),
        (Bytes{0x04, 0x40, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x01, 0x00, 0xF3, 0xBE}));

    header.versionAndFlags |= RemotingHeader::SecurityTokenFlag;
    header.securityToken = 0xA1B2C3D4;
    Bytes withToken = WriteHeader(header);
    ASSERT_EQ(withToken.size(), 20u);
    EXPECT_EQ(withToken[4], 4); // extensionLength
    EXPECT_EQ((Bytes(withToken.begin() + 16, withToken.end())), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST(RemotingHeaderTest, RoundTripAndEveryFlippedBitIsRefused)
{
    RemotingHeader header;
    header.versionAndFlags = 0xC004;
    header.command = 11;
    header.dataLength = 9;
    header.serviceProviderHandle = 7;
    Bytes bytes = WriteHeader(header);
    RemotingHeader read;
    ReadResult ok = ReadHeader(bytes, read);
    EXPECT_TRUE(ok.accepted);
    EXPECT_EQ(read.command, 11);
    EXPECT_EQ(read.dataLength, 9);
    EXPECT_EQ(read.serviceProviderHandle, 7);
    for (std::size_t bit = 0; bit < 14 * 8; ++bit)
    {
        Bytes flipped = bytes;
        flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        RemotingHeader target;
        ReadResult result = ReadHeader(flipped, target);
        if (result.accepted)
        {
            // Only a flip that sets bit 11 or lengthens the extension can get past
            // the checksum by luck; none does with this header.
            ADD_FAILURE() << "bit " << bit << " accepted";
        }
        else
        {
            EXPECT_EQ(result.error, RemotingErrorCode::ChecksumError) << "bit " << bit;
        }
    }
}

TEST(RemotingHeaderTest, ZeroChecksumIsNotChecked)
{
    // Seven words summing (ones'-complement) to 0xFFFF are written with checksum 0.
    RemotingHeader header;
    header.versionAndFlags = 4;
    header.command = 0xFFFB;
    Bytes bytes = WriteHeader(header);
    EXPECT_EQ(bytes[14], 0);
    EXPECT_EQ(bytes[15], 0);
    Bytes arbitrary{1, 2, 3, 4, 0, 0, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0};
    RemotingHeader read;
    EXPECT_TRUE(ReadHeader(arbitrary, read).accepted);
    EXPECT_EQ(read.command, 0x0403);
}

TEST(RemotingHeaderTest, ExtensionLengths)
{
    struct Case
    {
        bool token;
        std::uint16_t extensionLength;
        bool accepted;
        int extensionBytes;
    };
    const Case cases[] = {
        {true, 4, true, 0},
        {true, 36, true, 32},
        {true, 37, false, 0},
        {false, 32, true, 32},
        {false, 33, false, 0},
        {false, 0xFFFF, false, 0},
    };
    for (const auto& c : cases)
    {
        Bytes bytes{0x04, 0x00, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (c.token)
        {
            bytes[1] = 0x08;
        }
        bytes[4] = static_cast<std::uint8_t>(c.extensionLength);
        bytes[5] = static_cast<std::uint8_t>(c.extensionLength >> 8);
        if (c.token)
        {
            bytes.insert(bytes.end(), {0x78, 0x56, 0x34, 0x12});
        }
        for (int i = 0; i < 40; ++i)
        {
            bytes.push_back(static_cast<std::uint8_t>(i));
        }
        RemotingHeader read;
        ReadResult result = ReadHeader(bytes, read);
        EXPECT_EQ(result.accepted, c.accepted) << c.extensionLength;
        if (c.accepted)
        {
            ASSERT_EQ(result.rest.size(), 40u - static_cast<std::size_t>(c.extensionBytes)) << c.extensionLength;
            if (!result.rest.empty())
            {
                EXPECT_EQ(result.rest[0], c.extensionBytes);
            }
            if (c.token)
            {
                EXPECT_EQ(read.securityToken, 0x12345678u);
            }
        }
        else
        {
            EXPECT_EQ(result.error, RemotingErrorCode::ReceiveError);
        }
    }
}

TEST(RemotingHeaderTest, TruncatedHeaderAbortsAsClosedConnection)
{
    RemotingHeader read;
    EXPECT_EQ(AbortCodeOf([&] { ReadHeader(Bytes{0x04, 0x00, 0x07}, read); }), RemotingErrorCode::ConnectionClosed);
    // A token announced but cut off.
    EXPECT_EQ(AbortCodeOf([&] {
        ReadHeader(Bytes{0x04, 0x08, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, read);
    }),
        RemotingErrorCode::ConnectionClosed);
}

TEST(RemotingHeaderTest, Copies)
{
    RemotingHeader request;
    request.versionAndFlags = 0x4807; // version 7, token, tagging
    request.command = 2;
    request.extensionLength = 36;
    request.serviceHandle = 5;
    request.methodHandle = 6;
    request.serviceProviderHandle = 7;
    request.securityToken = 99;
    request.extension[0] = 1;

    RemotingHeader response(request, true);
    EXPECT_EQ(response.GetVersion(), 4);
    EXPECT_FALSE(response.HasSecurityToken());
    EXPECT_EQ(response.versionAndFlags, 0x4004);
    EXPECT_EQ(response.command, 3);
    EXPECT_EQ(response.extensionLength, 0);
    EXPECT_EQ(response.dataLength, 0);
    EXPECT_EQ(response.serviceHandle, 5);
    EXPECT_EQ(response.methodHandle, 6);
    EXPECT_EQ(response.serviceProviderHandle, 7);
    EXPECT_EQ(response.securityToken, 0u);

    RemotingHeader plain(request, false);
    EXPECT_EQ(plain.extensionLength, 4);
    EXPECT_EQ(plain.securityToken, 99u);
    EXPECT_EQ(plain.extension[0], 0);
    request.versionAndFlags = 4;
    EXPECT_EQ(RemotingHeader(request, false).extensionLength, 0);
    EXPECT_EQ(RemotingHeader::GetSupportedVersion(2), 2);
    EXPECT_EQ(RemotingHeader::GetSupportedVersion(5), 4);
}
