#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>

namespace Kiv::Plc::Commons::Meta
{

// The name of one PLC type: namespace, name, the type tag that says where it
// comes from (for a component type its IMetaComponent) and a namespace tag
// that tells two namespaces of one text apart. Tags are borrowed and compared
// as numbers; only CreateUniqueComponentTypeIdentifier looks behind the type
// tag. Tags of an identifier read from the wire are a peer's numbers and are
// never looked behind.
class TypeIdentifier : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    static const TypeIdentifier Empty;

    TypeIdentifier() = default;
    TypeIdentifier(const String& name, const char* ns, const void* typeTag, const void* namespaceTag);
    TypeIdentifier(const String& name, const char* ns, const void* typeTag);

    // Splits a full name at its first "/" (namespace before, name after); a
    // name without "/" takes ns as its namespace.
    static TypeIdentifier Create(const String& fullName, const char* ns, const void* typeTag, const void* namespaceTag);
    static TypeIdentifier Create(const String& fullName, const char* ns, const void* typeTag);

    // Wire buffers, terminator included.
    static constexpr std::uint32_t GetMaxTypenameLength() noexcept { return 1024; }
    static constexpr std::uint32_t GetMaxNamespaceLength() noexcept { return 256; }
    static constexpr std::uint32_t GetFieldCount() noexcept { return 4; }

    const String& GetName() const noexcept { return name; }
    const String& GetNamespace() const noexcept { return ns; }
    const void* GetTypeTag() const noexcept { return typeTag; }
    const void* GetNamespaceTag() const noexcept { return namespaceTag; }
    // Namespace, "/", name; the separator also for an empty namespace.
    String GetFullName() const;
    bool IsEmpty() const noexcept { return name.empty() && ns.empty(); }

    // Name, namespace and namespace tag; the type tag takes no part.
    friend bool operator==(const TypeIdentifier& a, const TypeIdentifier& b) noexcept
    {
        return a.name == b.name && a.ns == b.ns && a.namespaceTag == b.namespaceTag;
    }
    friend bool operator<(const TypeIdentifier& a, const TypeIdentifier& b) noexcept;
    bool AreFullNamesEqual(const TypeIdentifier& other) const noexcept
    {
        return name == other.name && ns == other.ns;
    }
    std::size_t GetHashValue() const noexcept;
    std::size_t GetCacheSize() const noexcept;
    // The full name, with " (0x…)" of the type tag when there is one.
    String ToString() const;

    // The identifier of one component instance: "{type name}[{component full name}]".
    TypeIdentifier CreateUniqueComponentTypeIdentifier() const;

    // Part of the download-change interface; an identifier has no counterpart.
    void SwapDomain() noexcept {}
    void SetChangeCounterpartTypeTag(const std::uint8_t*) noexcept {}
    const std::uint8_t* GetChangeCounterpartTypeTag() const noexcept { return nullptr; }

    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    String name;
    String ns;
    const void* typeTag = nullptr;
    const void* namespaceTag = nullptr;
    // The tags are numbers a peer sent.
    bool tagsReceived = false;
};

std::ostream& operator<<(std::ostream& os, const TypeIdentifier& identifier);

} // namespace Kiv::Plc::Commons::Meta

template <>
struct std::hash<Kiv::Plc::Commons::Meta::TypeIdentifier>
{
    std::size_t operator()(const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier) const noexcept
    {
        return identifier.GetHashValue();
    }
};

template <>
struct fmt::formatter<Kiv::Plc::Commons::Meta::TypeIdentifier, char> : fmt::formatter<Kiv::String, char>
{
    template <class FormatContext>
    auto format(const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier, FormatContext& ctx) const
    {
        return fmt::formatter<Kiv::String, char>::format(identifier.ToString(), ctx);
    }
};
