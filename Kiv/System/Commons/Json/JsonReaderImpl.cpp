#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"

#include "Kiv/System/Commons/SecureStringFunctions.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <locale.h>

namespace Kiv::System::Commons::Json
{

namespace
{

constexpr const char* parseErrorMessage = "Parse error: {0} - offset: {1}";
constexpr const char* tooDeepDescription = "The document is nested too deeply.";

// Hands the parser's events to the document that builds the tree and refuses
// to open a container beyond the nesting bound.
class DepthBoundHandler
{
public:
    using Ch = char;

    explicit DepthBoundHandler(rapidjson::Document& document) : document(document) {}

    bool Null() { return this->document.Null(); }
    bool Bool(bool value) { return this->document.Bool(value); }
    bool Int(int value) { return this->document.Int(value); }
    bool Uint(unsigned value) { return this->document.Uint(value); }
    bool Int64(std::int64_t value) { return this->document.Int64(value); }
    bool Uint64(std::uint64_t value) { return this->document.Uint64(value); }
    bool Double(double value) { return this->document.Double(value); }
    // Every number comes as its text, whose grammar the parser has checked.
    // The parser's own conversion to the nearest double normalises the
    // significand without checking it for zero, so "0e300" came out as an
    // arbitrary number; the C library's conversion is exact. Integers keep
    // the parser's smallest fitting type; beyond 64 bits they are doubles.
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool)
    {
        const std::string_view number(text, length);
        const char* const end = text + length;
        if (number.find_first_of(".eE") == std::string_view::npos)
        {
            if (number.front() == '-')
            {
                std::int64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                {
                    return value >= std::numeric_limits<std::int32_t>::min()
                        ? this->document.Int(static_cast<int>(value))
                        : this->document.Int64(value);
                }
            }
            else
            {
                std::uint64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc())
                {
                    return value <= std::numeric_limits<std::uint32_t>::max()
                        ? this->document.Uint(static_cast<unsigned>(value))
                        : this->document.Uint64(value);
                }
            }
        }
        // strtod needs the terminating NUL; the C locale keeps "." the decimal point.
        static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
        const std::string terminated(number);
        const double value = ::strtod_l(terminated.c_str(), nullptr, cLocale);
        if (std::isinf(value))
        {
            this->numberTooBig = true;
            return false;
        }
        return this->document.Double(value);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return this->IsStrictUtf8(text, length) && this->document.String(text, length, copy);
    }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return this->IsStrictUtf8(text, length) && this->document.Key(text, length, copy);
    }
    bool StartObject() { return this->Enter() && this->document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --this->depth;
        return this->document.EndObject(count);
    }
    bool StartArray() { return this->Enter() && this->document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --this->depth;
        return this->document.EndArray(count);
    }

    bool IsTooDeep() const noexcept { return this->tooDeep; }
    bool IsInvalidEncoding() const noexcept { return this->invalidEncoding; }
    bool IsNumberTooBig() const noexcept { return this->numberTooBig; }

private:
    // The parser has checked the UTF-8 of the input, but lets an escaped low
    // surrogate without a high one before it through ("\uDC00"), which it
    // writes as the UTF-8 form of a surrogate: ED followed by A0 to BF.
    bool IsStrictUtf8(const Ch* text, rapidjson::SizeType length)
    {
        for (rapidjson::SizeType index = 0; index + 1 < length; ++index)
        {
            if (static_cast<unsigned char>(text[index]) == 0xED && static_cast<unsigned char>(text[index + 1]) >= 0xA0)
            {
                this->invalidEncoding = true;
                return false;
            }
        }
        return true;
    }

    bool Enter()
    {
        if (this->depth >= JsonReader::maxNestingDepth)
        {
            this->tooDeep = true;
            return false;
        }
        ++this->depth;
        return true;
    }

    rapidjson::Document& document;
    unsigned depth = 0;
    bool tooDeep = false;
    bool invalidEncoding = false;
    bool numberTooBig = false;
};

// Strict JSON in strict UTF-8, numbers to the nearest double (converted by
// the handler from their text), on the parser's own stack on the heap (no
// input can exhaust the thread's stack).
constexpr unsigned parseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;

// Reads text[0, length) and gives NUL past its end without reading there:
// the parser's UTF-8 check takes the continuation bytes of a sequence without
// looking for the end, so a text that ends inside a sequence would otherwise
// be read beyond its terminator. Input only.
class BoundedStream
{
public:
    using Ch = char;

    BoundedStream(const char* text, std::size_t length) noexcept : begin(text), current(text), end(text + length) {}

    Ch Peek() const noexcept { return this->current < this->end ? *this->current : '\0'; }
    Ch Take() noexcept { return this->current < this->end ? *this->current++ : '\0'; }
    std::size_t Tell() const noexcept { return static_cast<std::size_t>(this->current - this->begin); }

    Ch* PutBegin()
    {
        RAPIDJSON_ASSERT(false);
        return nullptr;
    }
    void Put(Ch) { RAPIDJSON_ASSERT(false); }
    void Flush() { RAPIDJSON_ASSERT(false); }
    std::size_t PutEnd(Ch*)
    {
        RAPIDJSON_ASSERT(false);
        return 0;
    }

private:
    const char* begin;
    const char* current;
    const char* end;
};

// Closes the file of a parse.
struct FileCloser
{
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

} // namespace

// The document together with the pool it allocates from.
struct JsonReader::Impl::Storage
{
    rapidjson::MemoryPoolAllocator<> allocator{allocatorChunkSize};
    rapidjson::Document document{&allocator, parseStackCapacity};
};

JsonReader::Impl::Impl() : storage(std::make_unique<Storage>())
{
}

JsonReader::Impl::~Impl() = default;

bool JsonReader::Impl::TryParseFile(const String& path)
{
    // The file is read whole, so that the parse sees all of it: a NUL byte is
    // no end of the file (no JSON text holds one) but an error where it
    // stands, and reading stops there, so an endless source of zeros ends
    // too. A file that cannot be opened or read parses as empty.
    std::string content;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (file)
    {
        const auto buffer = std::make_unique<char[]>(fileBufferSize);
        for (;;)
        {
            const std::size_t count = std::fread(buffer.get(), 1, fileBufferSize, file.get());
            const void* const nul = std::memchr(buffer.get(), '\0', count);
            const std::size_t kept = nul != nullptr ? static_cast<const char*>(nul) - buffer.get() + 1 : count;
            content.append(buffer.get(), kept);
            if (nul != nullptr || count < fileBufferSize)
            {
                break;
            }
        }
    }
    return this->TryParse(content.c_str(), content.size(), path);
}

bool JsonReader::Impl::TryParseText(const String& text)
{
    return this->TryParse(text.c_str(), std::strlen(text.c_str()), String());
}

bool JsonReader::Impl::TryParse(const char* text, std::size_t length, const String& fileName)
{
    auto parsed = std::make_unique<Storage>();
    BoundedStream stream(text, length);
    rapidjson::ParseResult result;
    bool tooDeep = false;
    bool invalidEncoding = false;
    bool numberTooBig = false;
    auto generator = [&](rapidjson::Document& document)
    {
        DepthBoundHandler handler(document);
        rapidjson::Reader reader;
        result = reader.Parse<parseFlags>(stream, handler);
        tooDeep = handler.IsTooDeep();
        invalidEncoding = handler.IsInvalidEncoding();
        numberTooBig = handler.IsNumberTooBig();
        return !result.IsError();
    };
    parsed->document.Populate(generator);
    if (!result.IsError() && stream.Tell() != length)
    {
        // The parser took a NUL byte inside the text for its end.
        result.Set(rapidjson::kParseErrorDocumentRootNotSingular, stream.Tell());
    }
    if (result.IsError())
    {
        const char* const description = tooDeep ? tooDeepDescription
            : invalidEncoding                    ? rapidjson::GetParseError_En(rapidjson::kParseErrorStringInvalidEncoding)
            : numberTooBig                       ? rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)
                                                 : rapidjson::GetParseError_En(result.Code());
        this->error.SetErrorText(String::Format(parseErrorMessage, description, result.Offset()));
        return false;
    }
    this->nodes.clear();
    this->storage = std::move(parsed);
    this->documentFileName = fileName;
    this->rootKind = JsonRootKind::None;
    this->SetRootState();
    return true;
}

const rapidjson::Value& JsonReader::Impl::GetRootDocument() const noexcept
{
    return this->storage->document;
}

void JsonReader::Impl::SetRootState()
{
    const rapidjson::Value& root = this->GetRootDocument();
    if (root.IsObject())
    {
        this->rootKind = JsonRootKind::Object;
    }
    else if (IsNonEmptyArray(root))
    {
        this->rootKind = root[0].IsObject() ? JsonRootKind::ComplexArray : JsonRootKind::SimpleArray;
    }
}

std::shared_ptr<Internal::JsonReaderNodeAdapter> JsonReader::Impl::GetTopNode() const
{
    if (this->nodes.empty())
    {
        throw JsonException("nothing was read, filename {0}", this->documentFileName);
    }
    return this->nodes.back();
}

bool JsonReader::Impl::IsEmptyArray(const rapidjson::Value& value) noexcept
{
    return value.IsArray() && value.Empty();
}

bool JsonReader::Impl::IsNonEmptyArray(const rapidjson::Value& value) noexcept
{
    return value.IsArray() && !value.Empty();
}

bool JsonReader::Impl::IsComplexArray(const rapidjson::Value& value) noexcept
{
    return IsNonEmptyArray(value) && value[0].IsObject();
}

bool JsonReader::Impl::InitializeValue(const String& label, JsonValue& value)
{
    JsonValue::Impl& record = value.GetImpl();
    if (record.GetNode() == nullptr)
    {
        record.Clear();
        record.GetError().SetErrorText(String::Format("Json value {0} not found", label));
        return false;
    }
    if (!record.SetKind())
    {
        record.Clear();
        record.GetError().SetErrorText(String::Format("Json value {0} error at setting value kind", label));
        return false;
    }
    return true;
}

bool JsonReader::Impl::TryReadValueFromJsonObj(const rapidjson::Value& value, char* buffer, unsigned int size) const
{
    if (!value.IsString() || buffer == nullptr)
    {
        return false;
    }
    const rapidjson::SizeType length = value.GetStringLength();
    if (size <= length)
    {
        return false;
    }
    // The copy's capacity is what it needs, so that a large buffer is not
    // refused by the bounded copy's limit on capacities.
    Kiv::SecureStrncpy(buffer, std::min<std::uint32_t>(size, length + 1), value.GetString(), length);
    return true;
}

} // namespace Kiv::System::Commons::Json
