#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>
#include <set>
#include <vector>

namespace Kiv::System::Acf::Internal::Settings
{

// The framework environment variables of the acf settings and its includes:
// normal definitions, overrides and redefinitions by name, and the
// deprecated names with their new names. Publish resolves every variable
// after the variables its value names and enters it into the environment
// registry, an override after the normal definition of its name.
//
// Definitions meet in the order the files are read: a second normal
// definition must have the same value, the last redefinition and the last
// override win. A definition read from "Deprecated.acf.settings" or
// "Local.deprecated.acf.settings" whose value is one placeholder maps its
// name, as an old name, to that placeholder's name; overriding the old name
// then overrides the new name too.
//
// Used on the thread that sets the application up; no lock of its own.
class EnvironmentVariables : public Commons::Xml::IXmlSerializable
{
public:
    using Map = std::map<Kiv::BasicString<char>, EnvironmentVariable>;
    using NameMap = std::map<Kiv::BasicString<char>, Kiv::BasicString<char>>;

    static constexpr const char* elementXmlName = "EnvironmentVariables";
    static constexpr const char* deprecatedFilename = "Deprecated.acf.settings";
    static constexpr const char* localDeprecatedFilename = "Local.deprecated.acf.settings";

    EnvironmentVariables() = default;
    EnvironmentVariables(const EnvironmentVariables&) = default;
    EnvironmentVariables& operator=(const EnvironmentVariables&) = default;
    ~EnvironmentVariables() override = default;

    // "EnvironmentVariable" children; a conflicting second normal definition
    // raises XmlException "Environment variable '{0}' is already defined!"
    // with file and line.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // The normal definitions, then the overrides, in name order.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // False only for a second normal definition with another value.
    bool AddVariable(const EnvironmentVariable& variable, bool deprecated);
    bool AddNormalVariable(const EnvironmentVariable& variable);
    bool AddRedefinedVariable(const EnvironmentVariable& variable);
    bool AddOverriddenVariable(const EnvironmentVariable& variable);

    // With reset every variable is resolved and published anew, otherwise
    // only what is not published yet; then every variable of the registry is
    // exported to the process environment.
    void Publish(bool reset);
    void ResetResolvedAndPublished();
    // InvalidConfigException for a redefinition without a normal definition.
    void AssignRedefinedValues();
    void ResolveAndPublishVariables();
    // A defined name (its normal definition, then its override), else a name
    // the registry or the process environment knows; ArgumentException
    // otherwise.
    void ResolveAndPublishVariable(const Kiv::BasicString<char>& name, std::set<Kiv::BasicString<char>>& resolving);
    void ResolveAndPublishVariable(EnvironmentVariable& variable, std::set<Kiv::BasicString<char>>& resolving);
    // InvalidConfigException when a placeholder closes a circle.
    void ResolveAndPublishDependencies(EnvironmentVariable& variable, std::set<Kiv::BasicString<char>>& resolving);

    bool ResolveDeprecatedVariableName(const Kiv::BasicString<char>& name, Kiv::BasicString<char>& newName) const;

    const Map& GetNormalVariables() const noexcept { return this->normalVariables; }
    const Map& GetOverriddenVariables() const noexcept { return this->overriddenVariables; }
    const Map& GetRedefinedVariables() const noexcept { return this->redefinedVariables; }
    const NameMap& GetDeprecatedNames() const noexcept { return this->deprecatedNames; }

private:
    // The last override of a name wins.
    void StoreOverride(const EnvironmentVariable& variable);

private:
    Map normalVariables;
    Map overriddenVariables;
    Map redefinedVariables;
    NameMap deprecatedNames;
};

} // namespace Kiv::System::Acf::Internal::Settings
