#include "Kiv/System/Commons/Json/JsonReaderImpl.hpp"

#include "Kiv/System/Commons/SecureStringFunctions.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/Json/JsonValueImpl.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdio>
#include <utility>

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
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return this->document.RawNumber(text, length, copy);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy)
    {
        return this->document.String(text, length, copy);
    }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return this->document.Key(text, length, copy); }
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

private:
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
    // The file is parsed as it is read, so that parsing stops at the first
    // fault without reading on; a file that cannot be opened or read parses as
    // empty.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
    {
        rapidjson::StringStream empty("");
        return this->TryParse(empty, path);
    }
    const auto buffer = std::make_unique<char[]>(fileBufferSize);
    rapidjson::FileReadStream stream(file.get(), buffer.get(), fileBufferSize);
    return this->TryParse(stream, path);
}

bool JsonReader::Impl::TryParseText(const String& text)
{
    rapidjson::StringStream stream(text.c_str());
    return this->TryParse(stream, String());
}

template <class Stream>
bool JsonReader::Impl::TryParse(Stream& stream, const String& fileName)
{
    auto parsed = std::make_unique<Storage>();
    rapidjson::ParseResult result;
    bool tooDeep = false;
    // The parser keeps its own stack on the heap: no input can exhaust the
    // thread's stack.
    auto generator = [&](rapidjson::Document& document)
    {
        DepthBoundHandler handler(document);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        tooDeep = handler.IsTooDeep();
        return !result.IsError();
    };
    parsed->document.Populate(generator);
    if (result.IsError())
    {
        const char* const description = tooDeep ? tooDeepDescription : rapidjson::GetParseError_En(result.Code());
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
