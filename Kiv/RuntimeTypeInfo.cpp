#include "Kiv/RuntimeTypeInfo.hpp"

#include "Kiv/Exception.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Kiv
{

String RuntimeTypeInfo::DemangleSymbol(const char* mangledName)
{
    if (mangledName == nullptr)
    {
        return String();
    }
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), &std::free);
    if (status != 0 || demangled == nullptr)
    {
        return String();
    }
    return String(demangled.get());
}

String RuntimeTypeInfo::GetReadableTypeName(const char* rawName)
{
    const char* name = rawName != nullptr ? rawName : "";
    if (*name == '*')
    {
        ++name;
    }
    String readable = DemangleSymbol(name);
    if (readable.IsEmpty())
    {
        throw Exception("Demangling of type name '{0}' failed.", name);
    }
    readable = RemoveKeyword(readable, "class ");
    readable = RemoveKeyword(readable, "struct ");
    readable = RemoveKeyword(readable, "enum ");
    return readable;
}

namespace
{
bool IsIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

String RuntimeTypeInfo::RemoveKeyword(const String& typeName, const char* keyword)
{
    const std::string_view word(keyword != nullptr ? keyword : "");
    const std::string& text = typeName.GetStdString();
    if (word.empty())
    {
        return typeName;
    }
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
    {
        // Only the keyword itself goes: the tail of an identifier such as
        // "Subclass" followed by a blank is part of the name.
        if (at > 0 && IsIdentifierCharacter(text[at - 1]))
        {
            continue;
        }
        result.append(text, from, at - from);
        from = at + word.size();
    }
    result.append(text, from, std::string::npos);
    return String(std::move(result));
}

} // namespace Kiv
