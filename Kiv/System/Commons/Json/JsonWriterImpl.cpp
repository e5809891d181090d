#include "Kiv/System/Commons/Json/JsonWriterImpl.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Io/File.hpp"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Json
{

bool JsonWriter::Impl::TryWriteRoot(bool asArray)
{
    if (this->rootWritten || !this->containers.empty())
    {
        return false;
    }
    if (asArray)
    {
        this->document.SetArray();
        this->containers.emplace_back(this->document, this->document.GetAllocator());
    }
    else
    {
        this->document.SetObject();
    }
    this->rootWritten = true;
    return true;
}

rapidjson::Value* JsonWriter::Impl::TryStartContainer(const char* name, bool asArray)
{
    rapidjson::Value* started = nullptr;
    if (!this->containers.empty())
    {
        Internal::JsonWriterListEntry& innermost = this->containers.back();
        started = asArray ? innermost.AddComplexArray(name) : innermost.AddObject(name);
    }
    else
    {
        // Members at the root level need a root object, and a name; an
        // object's name must not be empty there.
        if (!this->rootWritten || !this->document.IsObject() || name == nullptr || (!asArray && *name == '\0'))
        {
            return nullptr;
        }
        Internal::JsonWriterListEntry root(this->document, this->document.GetAllocator());
        started = asArray ? root.AddComplexArray(name) : root.AddObject(name);
    }
    if (started != nullptr)
    {
        this->containers.emplace_back(*started, this->document.GetAllocator());
    }
    return started;
}

bool JsonWriter::Impl::TryStartItem()
{
    return !this->containers.empty() && this->containers.back().AddComplexArrayObject();
}

void JsonWriter::Impl::EndContainer() noexcept
{
    if (!this->containers.empty())
    {
        this->containers.pop_back();
    }
}

bool JsonWriter::Impl::HasRoot() const noexcept
{
    return this->rootWritten;
}

bool JsonWriter::Impl::TryInsert(const char* name, rapidjson::Value& value)
{
    if (!this->containers.empty())
    {
        return this->containers.back().InsertValue(name, value) != nullptr;
    }
    if (this->rootWritten)
    {
        if (!this->document.IsObject())
        {
            return false;
        }
        Internal::JsonWriterListEntry root(this->document, this->document.GetAllocator());
        return root.InsertValue(name, value) != nullptr;
    }
    if (!value.IsArray())
    {
        return false;
    }
    static_cast<rapidjson::Value&>(this->document) = value;
    this->rootWritten = true;
    return true;
}

bool JsonWriter::Impl::TryWriteText(bool indented, std::string& text) const
{
    rapidjson::StringBuffer buffer;
    bool written = false;
    if (indented)
    {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        written = this->document.Accept(writer);
    }
    else
    {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        written = this->document.Accept(writer);
    }
    if (!written)
    {
        return false;
    }
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool JsonWriter::Impl::TrySaveFile(bool sync) const
{
    std::string text;
    if (!this->TryWriteText(this->prettyPrint, text))
    {
        return false;
    }
    try
    {
        Io::File::WriteAllAtomic(this->fileName, std::vector<std::uint8_t>(text.begin(), text.end()), sync);
    }
    catch (const Kiv::Exception&)
    {
        return false;
    }
    return true;
}

} // namespace Kiv::System::Commons::Json
