#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <vector>

namespace Kiv::System::Acf::Internal::Settings
{

// One framework environment variable as an "EnvironmentVariable" element
// defines it: a normal definition, a redefinition (replaces the normal
// definition's value at publishing) or an override (the registry's
// overridden value, in force before any default). Paths are variables named
// "KIV_PATH_..."; switches are named "KIV_COMPONENT:...", "KIV_FEATURE:..."
// or "KIV_PACKAGE:..." and hold "true" or "false".
//
// A variable goes from read to resolved (placeholders of its value replaced)
// to published (entered into the process's environment registry).
class EnvironmentVariable : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "EnvironmentVariable";
    static constexpr const char* nameXmlName = "name";
    static constexpr const char* valueXmlName = "value";
    static constexpr const char* overrideXmlName = "override";
    static constexpr const char* overriddenObsoleteXmlName = "overridden";
    static constexpr const char* redefineXmlName = "redefine";
    static constexpr const char* pathPrefix = "KIV_PATH_";
    static constexpr const char* componentPrefix = "KIV_COMPONENT:";
    static constexpr const char* featurePrefix = "KIV_FEATURE:";
    static constexpr const char* packagePrefix = "KIV_PACKAGE:";

    EnvironmentVariable() = default;
    EnvironmentVariable(const Kiv::BasicString<char>& name, const Kiv::BasicString<char>& value, bool isOverride);
    EnvironmentVariable(const EnvironmentVariable&) = default;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = default;
    ~EnvironmentVariable() override = default;

    // "name" and "value" are mandatory; "override" (else the older
    // "overridden") and "redefine" must not both be true. The value of a
    // "KIV_PATH_" variable is taken relative to the file being read.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // "name", "value" as read and, for an override, "override".
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Replaces the placeholders of the value (ArgumentException when one
    // names no variable).
    void Resolve();
    // Enters the current value into the registry: an override among the
    // overridden values, any other among the default values; a name the table
    // holds already is changed instead. InvalidOperationException when the
    // variable is published already.
    void Publish();
    void ResolveAndPublish();

    // The current value read as "true"; any other text is false.
    bool GetBoolValue() const;
    // Appends the placeholder names of the value in order. Without any, the
    // value counts as resolved and the result is false.
    bool GetValuePlaceholderNames(std::vector<Kiv::BasicString<char>>& names);
    bool IsComponentVariable() const;

    // "KIV_PATH_" or "KIV_COMPONENT:".
    static bool HasAnyPrefix(const Kiv::BasicString<char>& name);
    static Kiv::BasicString<char> GetPathPrefix() { return pathPrefix; }
    static Kiv::BasicString<char> GetComponentPrefix() { return componentPrefix; }

    const Kiv::BasicString<char>& GetName() const noexcept { return this->name; }
    const Kiv::BasicString<char>& GetValue() const noexcept { return this->value; }
    const Kiv::BasicString<char>& GetResolvedValue() const noexcept { return this->resolvedValue; }
    // The resolved value once resolved, the value before.
    const Kiv::BasicString<char>& GetCurrentValue() const noexcept
    {
        return this->resolved ? this->resolvedValue : this->value;
    }
    bool IsOverride() const noexcept { return this->isOverride; }
    bool IsRedefine() const noexcept { return this->redefine; }
    bool IsResolved() const noexcept { return this->resolved; }
    bool IsPublished() const noexcept { return this->published; }

    // Back to read: no resolved value, not published.
    void ResetResolvedAndPublished();

private:
    Kiv::BasicString<char> name;
    Kiv::BasicString<char> value;
    Kiv::BasicString<char> resolvedValue;
    bool isOverride = false;
    bool redefine = false;
    bool resolved = false;
    bool published = false;
};

} // namespace Kiv::System::Acf::Internal::Settings
