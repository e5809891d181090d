#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"

#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/Plc/Commons/Meta/IMetaComponent.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;
using Kiv::System::Commons::InvalidOperationException;

const TypeIdentifier TypeIdentifier::Empty;

namespace
{
String FromCString(const char* text)
{
    return text != nullptr ? String(text) : String();
}

std::size_t HashOf(const String& text) noexcept
{
    return std::hash<std::string_view>{}(std::string_view(text.data(), text.size()));
}
} // namespace

TypeIdentifier::TypeIdentifier(const String& name, const char* ns, const void* typeTag, const void* namespaceTag)
    : name(name), ns(FromCString(ns)), typeTag(typeTag), namespaceTag(namespaceTag)
{
}

TypeIdentifier::TypeIdentifier(const String& name, const char* ns, const void* typeTag)
    : TypeIdentifier(name, ns, typeTag, nullptr)
{
}

TypeIdentifier TypeIdentifier::Create(
    const String& fullName, const char* ns, const void* typeTag, const void* namespaceTag)
{
    const auto slash = fullName.find('/');
    if (slash == String::npos)
    {
        return TypeIdentifier(fullName, ns, typeTag, namespaceTag);
    }
    const String prefix = fullName.substr(0, slash);
    return TypeIdentifier(fullName.substr(slash + 1), prefix.c_str(), typeTag, namespaceTag);
}

TypeIdentifier TypeIdentifier::Create(const String& fullName, const char* ns, const void* typeTag)
{
    return Create(fullName, ns, typeTag, nullptr);
}

String TypeIdentifier::GetFullName() const
{
    String result;
    result.reserve(ns.size() + 1 + name.size());
    result += ns;
    result += '/';
    result += name;
    return result;
}

bool operator<(const TypeIdentifier& a, const TypeIdentifier& b) noexcept
{
    if (int c = a.name.compare(b.name); c != 0)
    {
        return c < 0;
    }
    if (int c = a.ns.compare(b.ns); c != 0)
    {
        return c < 0;
    }
    return reinterpret_cast<std::uintptr_t>(a.namespaceTag) < reinterpret_cast<std::uintptr_t>(b.namespaceTag);
}

std::size_t TypeIdentifier::GetHashValue() const noexcept
{
    return HashOf(ns) ^ HashOf(name) ^
           static_cast<std::size_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(namespaceTag)));
}

std::size_t TypeIdentifier::GetCacheSize() const noexcept
{
    return name.capacity() + ns.capacity() + 9;
}

String TypeIdentifier::ToString() const
{
    if (typeTag == nullptr)
    {
        return GetFullName();
    }
    return String(fmt::format("{} ({})", GetFullName().c_str(), fmt::ptr(typeTag)));
}

TypeIdentifier TypeIdentifier::CreateUniqueComponentTypeIdentifier() const
{
    if (typeTag == nullptr || tagsReceived)
    {
        throw InvalidOperationException("The TypeIdentifier's type tag is nullptr. Is this a component?");
    }
    const auto* metaComponent = static_cast<const IMetaComponent*>(typeTag);
    const auto* component = dynamic_cast<const Kiv::System::Acf::IComponent*>(metaComponent);
    if (component == nullptr)
    {
        throw InvalidOperationException("Could not get IComponent pointer for '{0}'", ToString());
    }
    const String uniqueName = String::Format("{0}[{1}]", name, component->GetFullName());
    return Create(uniqueName, ns.c_str(), typeTag, nullptr);
}

void TypeIdentifier::Serialize(RscWriter& writer) const
{
    Internal::Meta::WriteName(writer, name, GetMaxTypenameLength());
    Internal::Meta::WriteName(writer, ns, GetMaxNamespaceLength());
    Internal::Meta::WriteAddressToken(writer, typeTag);
    Internal::Meta::WriteAddressToken(writer, namespaceTag);
}

void TypeIdentifier::Deserialize(RscReader& reader)
{
    tagsReceived = true;
    name = Internal::Meta::ReadName(reader, GetMaxTypenameLength());
    ns = Internal::Meta::ReadName(reader, GetMaxNamespaceLength());
    typeTag = Internal::Meta::ReadAddressToken(reader);
    namespaceTag = Internal::Meta::ReadAddressToken(reader);
}

std::ostream& operator<<(std::ostream& os, const TypeIdentifier& identifier)
{
    return os << identifier.ToString();
}

} // namespace Kiv::Plc::Commons::Meta
