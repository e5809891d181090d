#include "CommonRemoting/CDataMarshallingTestService.hpp"

#include "CommonRemoting/Internal/TestServiceMarshalling.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RscType.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

namespace CommonRemoting
{

using Internal::TestServiceMarshalling;

namespace
{
constexpr std::uint32_t StreamPieceSize = 10240;
constexpr std::uint32_t EndOfStream = 0xFFFFFFFF;
constexpr std::uint8_t Real64Type = static_cast<std::uint8_t>(RscType::Real64);
constexpr const char* EnumeratorError = "The enumerated data was not marshalled correctly";
constexpr const char* StreamError = "Stream data was not marshalled correctly";

std::uint8_t Tag(RscType type)
{
    return TestServiceMarshalling::Tag(type);
}

void WriteMarshallingError(BinaryWriter2& writer, const char* message)
{
    writer.WriteError(false, RemotingContext::ErrorCategory,
        static_cast<std::uint32_t>(RemotingErrorCode::UnexpectedData), message);
}

// The count reply, or the marshalling error when a value was wrong.
void WriteResult(BinaryWriter2& writer, bool ok, std::uint32_t count, const char* message)
{
    if (ok)
    {
        TestServiceMarshalling::WriteCountReply(writer, count);
    }
    else
    {
        WriteMarshallingError(writer, message);
    }
}

std::uint64_t BitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

double DoubleOf(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// The decimal text of a value, with its terminating zero counted.
struct DecimalText
{
    explicit DecimalText(std::uint32_t value)
    {
        auto result = std::to_chars(text, text + sizeof(text) - 1, value);
        *result.ptr = 0;
        size = static_cast<std::int32_t>(result.ptr - text) + 1;
    }
    char text[12];
    std::int32_t size;
};

// Whether a received text is exactly the decimal number expected.
bool IsDecimal(const char* text, std::uint32_t expected)
{
    std::uint32_t value = 0;
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && end != text && value == expected;
}

// The string of an object (or of an enumerator element), as it came: its
// encoding and its body, cut at the buffer's capacity.
struct ObjectText
{
    static constexpr std::uint32_t Capacity = 100;

    alignas(std::uint16_t) char bytes[Capacity] = {};
    int encoding = 0;
    // Bytes (encodings 1 and 2) or 16-bit units (encoding 3), with the terminating zero.
    std::int32_t length = 0;

    // The type byte has been read: 14 brings its encoding byte along, the
    // string tags 26, 19 and 30 stand for encodings 1, 2 and 3.
    void Read(BinaryReader2& reader, std::uint8_t type, std::uint32_t capacity)
    {
        switch (type)
        {
        case ObjectStringTag: encoding = reader.ReadRawByte(); break;
        case static_cast<std::uint8_t>(RscType::AnsiString): encoding = 1; break;
        case static_cast<std::uint8_t>(RscType::String): encoding = 2; break;
        case static_cast<std::uint8_t>(RscType::Utf16String): encoding = 3; break;
        default: encoding = 0; break;
        }
        capacity = std::min(capacity, Capacity);
        if (encoding == 3)
        {
            std::uint32_t units = reader.ReadStringUtf16Raw(Units(), capacity / 2);
            length = static_cast<std::int32_t>(std::min(units, capacity / 2));
        }
        else if (encoding == 1 || encoding == 2)
        {
            std::uint32_t count = reader.ReadStringRaw(bytes, capacity);
            length = static_cast<std::int32_t>(std::min(count, capacity));
        }
        else
        {
            reader.AbortConnection(RemotingErrorCode::InvalidArgument);
        }
    }

    std::uint16_t* Units() { return reinterpret_cast<std::uint16_t*>(bytes); }

    bool Equals(const char* expected)
    {
        if (encoding != 3)
        {
            return std::strcmp(bytes, expected) == 0;
        }
        const std::uint16_t* units = Units();
        std::size_t i = 0;
        for (; expected[i] != 0; ++i)
        {
            if (units[i] != static_cast<unsigned char>(expected[i]))
            {
                return false;
            }
        }
        return units[i] == 0;
    }

    void WriteObject(BinaryWriter2& writer) { writer.WriteObjectString(encoding, bytes, length); }
};

bool IsStringType(std::uint8_t type)
{
    return type == ObjectStringTag || type == static_cast<std::uint8_t>(RscType::AnsiString) ||
        type == static_cast<std::uint8_t>(RscType::String) || type == static_cast<std::uint8_t>(RscType::Utf16String);
}

// The thirteen reference objects of the object enumerator: element k has type k + 2.
constexpr std::uint32_t ReferenceObjectCount = 13;
constexpr const char* ReferenceString = "12";

std::uint64_t ReferenceValue(std::uint32_t k)
{
    switch (k)
    {
    case 0: return 1;
    case 1: return 0x61;
    case 10: return std::bit_cast<std::uint32_t>(10.0f);
    case 11: return BitsOf(11.0);
    default: return k;
    }
}

bool MatchesReference(std::uint32_t k, std::uint8_t type, std::uint64_t value)
{
    switch (static_cast<RscType>(type))
    {
    case RscType::Real32:
        return std::bit_cast<float>(static_cast<std::uint32_t>(value)) == 10.0f;
    case RscType::Real64:
        return DoubleOf(value) == 11.0;
    default:
        return value == ReferenceValue(k);
    }
}

// One element of the structure enumerators and dictionaries.
struct ComplexElement
{
    static constexpr std::uint32_t NameCapacity = 16;
    static constexpr std::uint32_t KeyCapacity = 64;

    std::uint32_t key = 0;
    char keyText[KeyCapacity] = {};
    std::int32_t keyLength = 0;
    std::uint32_t a = 0;
    char b[NameCapacity] = {};
    std::int32_t bLength = 0;
    std::uint64_t c = 0;
};

std::int32_t ReadText(BinaryReader2& reader, char* buffer, std::uint32_t capacity)
{
    std::uint32_t count = reader.ReadString(2, buffer, capacity);
    return static_cast<std::int32_t>(std::min(count, capacity));
}

// a, b, the type byte (13, or the connection goes with 0x40001005) and c.
void ReadStructFields(RemotingServerContext& context, ComplexElement& element)
{
    element.a = TestServiceMarshalling::ReadInt32(context.reader);
    element.bLength = ReadText(context.reader, element.b, ComplexElement::NameCapacity);
    std::uint8_t type = context.reader.ReadRawByte();
    if (type != Real64Type)
    {
        context.AbortConnection(RemotingErrorCode::InvalidElementaryType);
    }
    context.reader.ReadElementaryValue(Real64Type, element.c);
}

void SkipFieldCountWhenTagged(BinaryReader2& reader)
{
    if (reader.HasDataTagging())
    {
        reader.ReadUint16(true);
    }
}

void WriteFieldCountWhenTagged(BinaryWriter2& writer, std::uint16_t count)
{
    if (writer.HasDataTagging())
    {
        writer.WriteUint16(count, true);
    }
}

void WriteStructFields(BinaryWriter2& writer, const ComplexElement& element)
{
    TestServiceMarshalling::WriteInt32(writer, element.a);
    writer.WriteString(2, element.b, element.bLength);
    writer.WriteObject(Real64Type, element.c);
}

void WriteComplex(BinaryWriter2& writer, const ComplexElement& element, bool dictionary)
{
    TestServiceMarshalling::WriteRawByte(writer, Tag(RscType::Struct));
    if (dictionary)
    {
        writer.WriteUint16(2, true);
        writer.WriteString(2, element.keyText, element.keyLength);
    }
    else
    {
        writer.WriteUint16(3, true);
    }
    WriteFieldCountWhenTagged(writer, 3);
    WriteStructFields(writer, element);
}

ComplexElement ReferenceElement(std::uint32_t k)
{
    ComplexElement element;
    DecimalText text(k);
    element.key = k;
    std::memcpy(element.keyText, text.text, static_cast<std::size_t>(text.size));
    element.keyLength = text.size;
    element.a = k;
    std::memcpy(element.b, text.text, static_cast<std::size_t>(text.size));
    element.bLength = text.size;
    element.c = BitsOf(static_cast<double>(k));
    return element;
}

void BeginEnumerator(BinaryReader2& reader, RscType elementType)
{
    reader.ReadTag(Tag(RscType::Enumerator));
    reader.ReadTag(Tag(elementType));
}

void BeginEnumerator(BinaryWriter2& writer, RscType elementType)
{
    writer.WriteTag(Tag(RscType::Enumerator));
    writer.WriteTag(Tag(elementType));
}
} // namespace

RemotingServiceBase* CDataMarshallingTestService::CreateInstance()
{
    return new CDataMarshallingTestService();
}

void CDataMarshallingTestService::Invoke(int methodHandle, RemotingServerContext& context)
{
    switch (methodHandle)
    {
    case WriteStreamTest: WriteStream(context); return;
    case GetStreamTest:
    case ReadStreamTest: GetStream(context); return;
    case WriteEnumeratorTest: WriteEnumerator(context); return;
    case GetEnumeratorTest: GetEnumerator(context); return;
    case CopyEnumeratorTest: CopyEnumerator(context); return;
    case WriteIntEnumeratorTest: WriteIntEnumerator(context); return;
    case GetIntEnumeratorTest: GetIntEnumerator(context); return;
    case CopyIntEnumeratorTest: CopyIntEnumerator(context); return;
    case WriteStringEnumeratorTest: WriteStringEnumerator(context); return;
    case GetStringEnumeratorTest: GetStringEnumerator(context); return;
    case CopyStringEnumeratorTest: CopyStringEnumerator(context); return;
    case WriteComplexEnumeratorTest: WriteComplexEnumerator(context, false); return;
    case GetComplexEnumeratorTest: GetComplexEnumerator(context, false); return;
    case CopyComplexEnumeratorTest: CopyComplexEnumerator(context, false); return;
    case WriteDictionaryTest: WriteComplexEnumerator(context, true); return;
    case GetDictionaryTest: GetComplexEnumerator(context, true); return;
    case CopyDictionaryTest: CopyComplexEnumerator(context, true); return;
    case SimpleArgumentTest: SimpleArgument(context, false); return;
    case SimpleStructTest: SimpleArgument(context, true); return;
    default: context.AbortRequest(RemotingErrorCode::UnknownMethod);
    }
}

void CDataMarshallingTestService::WriteStream(RemotingServerContext& context)
{
    std::uint32_t announced = 0;
    std::uint32_t chunkLeft = 0;
    std::uint32_t received = 0;
    context.reader.BeginReadStream(announced, chunkLeft, received);
    std::vector<std::uint8_t> piece(StreamPieceSize);
    std::uint32_t total = 0;
    bool ok = true;
    while (context.reader.ReadStream(piece.data(), StreamPieceSize, 0, received, chunkLeft))
    {
        for (std::uint32_t i = 0; i < received; ++i)
        {
            ok = ok && piece[i] == static_cast<std::uint8_t>(total + i);
        }
        total += received;
    }
    WriteResult(context.writer, ok, total, StreamError);
}

void CDataMarshallingTestService::GetStream(RemotingServerContext& context)
{
    auto size = static_cast<std::int32_t>(TestServiceMarshalling::ReadInt32(context.reader));
    bool seekable = TestServiceMarshalling::ReadFlag(context.reader);
    std::uint32_t length = size > 0 ? static_cast<std::uint32_t>(size) : 0;
    TestServiceMarshalling::CheckProducedCount(context, length, TestServiceMarshalling::MaxProducedStreamBytes);

    BinaryWriter2& writer = context.writer;
    writer.WriteConfirmation(false);
    writer.WriteTag(Tag(RscType::Stream));
    if (seekable)
    {
        // The whole stream at once, announced with its real length.
        std::vector<std::uint8_t> data(length);
        for (std::uint32_t i = 0; i < length; ++i)
        {
            data[i] = static_cast<std::uint8_t>(i);
        }
        writer.WriteUint32(length, true);
        if (length > 0)
        {
            writer.WriteStream(data.data(), length, length);
        }
    }
    else
    {
        // Produced piece by piece; the announced length is only the piece size.
        writer.WriteUint32(StreamPieceSize, true);
        std::vector<std::uint8_t> piece(StreamPieceSize);
        for (std::uint32_t offset = 0; offset < length;)
        {
            std::uint32_t count = std::min(StreamPieceSize, length - offset);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                piece[i] = static_cast<std::uint8_t>(offset + i);
            }
            writer.WriteStream(piece.data(), count, StreamPieceSize);
            offset += count;
        }
    }
    writer.WriteUint32(EndOfStream, true);
}

void CDataMarshallingTestService::WriteEnumerator(RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BeginEnumerator(reader, RscType::Object);
    bool ok = true;
    std::uint32_t k = 0;
    for (std::uint8_t type = reader.ReadRawByte(); type != 0; type = reader.ReadRawByte(), ++k)
    {
        if (IsStringType(type))
        {
            ObjectText text;
            text.Read(reader, type, 10);
            ok = ok && k == 12 && text.Equals(ReferenceString);
            continue;
        }
        std::uint64_t value = 0;
        reader.ReadElementaryValue(type, value);
        ok = ok && k < ReferenceObjectCount && type == k + 2 && MatchesReference(k, type, value);
    }
    WriteResult(context.writer, ok, k, EnumeratorError);
}

void CDataMarshallingTestService::GetEnumerator(RemotingServerContext& context)
{
    BinaryWriter2& writer = context.writer;
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::Object);
    for (std::uint32_t k = 0; k + 1 < ReferenceObjectCount; ++k)
    {
        writer.WriteObject(static_cast<std::uint8_t>(k + 2), ReferenceValue(k));
    }
    writer.WriteObjectString(1, ReferenceString, 3);
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::CopyEnumerator(RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BinaryWriter2& writer = context.writer;
    BeginEnumerator(reader, RscType::Object);
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::Object);
    for (std::uint8_t type = reader.ReadRawByte(); type != 0; type = reader.ReadRawByte())
    {
        if (IsStringType(type))
        {
            ObjectText text;
            text.Read(reader, type, ObjectText::Capacity);
            text.WriteObject(writer);
            continue;
        }
        std::uint64_t value = 0;
        reader.ReadElementaryValue(type, value);
        writer.WriteObject(type, value);
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::WriteIntEnumerator(RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BeginEnumerator(reader, RscType::Int32);
    bool ok = true;
    std::uint32_t k = 0;
    for (; reader.ReadRawByte() != 0; ++k)
    {
        ok = reader.ReadUint32(true) == k && ok;
    }
    WriteResult(context.writer, ok, k, EnumeratorError);
}

void CDataMarshallingTestService::GetIntEnumerator(RemotingServerContext& context)
{
    std::uint32_t n = TestServiceMarshalling::ReadInt32(context.reader);
    TestServiceMarshalling::CheckProducedCount(context, n, TestServiceMarshalling::MaxProducedElements);
    BinaryWriter2& writer = context.writer;
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::Int32);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        TestServiceMarshalling::WriteRawByte(writer, Tag(RscType::Int32));
        writer.WriteUint32(k, true);
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::CopyIntEnumerator(RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BinaryWriter2& writer = context.writer;
    BeginEnumerator(reader, RscType::Int32);
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::Int32);
    while (reader.ReadRawByte() != 0)
    {
        std::uint32_t value = reader.ReadUint32(true);
        TestServiceMarshalling::WriteRawByte(writer, Tag(RscType::Int32));
        writer.WriteUint32(value, true);
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::WriteStringEnumerator(RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BeginEnumerator(reader, RscType::String);
    bool ok = true;
    std::uint32_t k = 0;
    char text[ObjectText::Capacity];
    for (; reader.ReadRawByte() != 0; ++k)
    {
        reader.ReadStringRaw(text, sizeof(text));
        ok = IsDecimal(text, k) && ok;
    }
    WriteResult(context.writer, ok, k, EnumeratorError);
}

void CDataMarshallingTestService::GetStringEnumerator(RemotingServerContext& context)
{
    std::uint32_t n = TestServiceMarshalling::ReadInt32(context.reader);
    TestServiceMarshalling::CheckProducedCount(context, n, TestServiceMarshalling::MaxProducedElements);
    BinaryWriter2& writer = context.writer;
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::AnsiString);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        // Without tags an element still needs its marker byte.
        if (!writer.HasDataTagging())
        {
            TestServiceMarshalling::WriteRawByte(writer, ObjectStringTag);
        }
        DecimalText text(k);
        writer.WriteString(1, text.text, text.size);
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::CopyStringEnumerator(RemotingServerContext& context)
{
    BinaryReader2& reader = context.reader;
    BinaryWriter2& writer = context.writer;
    BeginEnumerator(reader, RscType::String);
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::String);
    char text[ObjectText::Capacity];
    while (reader.ReadRawByte() != 0)
    {
        std::uint32_t count = std::min<std::uint32_t>(reader.ReadStringRaw(text, sizeof(text)), sizeof(text));
        if (!writer.HasDataTagging())
        {
            TestServiceMarshalling::WriteRawByte(writer, ObjectStringTag);
        }
        writer.WriteString(2, text, static_cast<std::int32_t>(count));
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::WriteComplexEnumerator(RemotingServerContext& context, bool dictionary)
{
    BinaryReader2& reader = context.reader;
    BeginEnumerator(reader, RscType::Struct);
    bool ok = true;
    std::uint32_t k = 0;
    for (; reader.ReadRawByte() != 0; ++k)
    {
        ComplexElement element;
        if (dictionary)
        {
            element.key = TestServiceMarshalling::ReadInt32(reader);
        }
        SkipFieldCountWhenTagged(reader);
        ReadStructFields(context, element);
        ok = ok && (!dictionary || element.key == k) && element.a == k && IsDecimal(element.b, k) &&
            DoubleOf(element.c) == static_cast<double>(k);
    }
    WriteResult(context.writer, ok, k, EnumeratorError);
}

void CDataMarshallingTestService::GetComplexEnumerator(RemotingServerContext& context, bool dictionary)
{
    std::uint32_t n = TestServiceMarshalling::ReadInt32(context.reader);
    TestServiceMarshalling::CheckProducedCount(context, n, TestServiceMarshalling::MaxProducedElements);
    BinaryWriter2& writer = context.writer;
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::Struct);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        WriteComplex(writer, ReferenceElement(k), dictionary);
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::CopyComplexEnumerator(RemotingServerContext& context, bool dictionary)
{
    BinaryReader2& reader = context.reader;
    BinaryWriter2& writer = context.writer;
    BeginEnumerator(reader, RscType::Struct);
    writer.WriteConfirmation(false);
    BeginEnumerator(writer, RscType::Struct);
    while (reader.ReadRawByte() != 0)
    {
        ComplexElement element;
        if (dictionary)
        {
            // The layout that GetDictionaryTest writes: field count, key text.
            reader.ReadUint16(true);
            element.keyLength = ReadText(reader, element.keyText, ComplexElement::KeyCapacity);
        }
        SkipFieldCountWhenTagged(reader);
        ReadStructFields(context, element);
        WriteComplex(writer, element, dictionary);
    }
    TestServiceMarshalling::WriteRawByte(writer, 0);
}

void CDataMarshallingTestService::SimpleArgument(RemotingServerContext& context, bool withStruct)
{
    std::uint32_t value = TestServiceMarshalling::ReadInt32(context.reader);
    bool flag = withStruct && TestServiceMarshalling::ReadFlag(context.reader);
    BinaryWriter2& writer = context.writer;
    writer.WriteConfirmation(false);
    TestServiceMarshalling::WriteInt32(writer, value * 2);
    if (withStruct)
    {
        writer.WriteTag(Tag(RscType::Bool));
        TestServiceMarshalling::WriteRawByte(writer, flag ? 0 : 1);
    }
}

} // namespace CommonRemoting
