#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Scm/Internal/Settings/EnvironmentVariableSettings.hpp"

#include <map>
#include <vector>

namespace Kiv::System::Scm::Internal::Settings
{

// A switchable feature: the framework environment variables that make it up,
// its display name, description and groups. An empty definition (empty id)
// stands for a missing one.
class FeatureDefinition : public Commons::Xml::IXmlSerializable,
                          private Commons::Configuration::ConfigReader<FeatureDefinition>
{
public:
    static constexpr const char* idXmlName = "id";
    static constexpr const char* nameXmlName = "name";
    static constexpr const char* groupsXmlName = "groups";
    static constexpr const char* descriptionXmlName = "Description";
    static constexpr const char* environmentVariablesXmlName = "EnvironmentVariables";

    FeatureDefinition() = default;
    ~FeatureDefinition() override = default;
    FeatureDefinition(const FeatureDefinition&) = default;
    FeatureDefinition& operator=(const FeatureDefinition&) = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Appends the comma-separated groups of the text, without empty pieces
    // and without trimming blanks.
    void ParseFeatureGroups(const String& text);

    // True when one of its variables has that name or former name.
    bool HasEnvironmentVariable(const String& variableName) const;

    String id;
    String name;
    String description;
    EnvironmentVariablesSettings environmentVariables;
    std::vector<String> groups;

private:
    void ReadDescription(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadEnvironmentVariables(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
};

// The feature definitions by id; the first definition of an id wins.
class FeatureDefinitions : public Commons::Xml::IXmlSerializable,
                           private Commons::Configuration::ConfigReader<FeatureDefinitions>
{
public:
    static constexpr const char* featureDefinitionXmlName = "FeatureDefinition";

    FeatureDefinitions() = default;
    ~FeatureDefinitions() override = default;
    FeatureDefinitions(const FeatureDefinitions&) = default;
    FeatureDefinitions& operator=(const FeatureDefinitions&) = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // The first definition in id order that lists the name (as name or former
    // name); an empty definition when none does.
    FeatureDefinition FindFeatureOfEnvironmentVariable(const String& variableName) const;

    std::map<String, FeatureDefinition> definitions;

private:
    void ReadDefinition(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
};

} // namespace Kiv::System::Scm::Internal::Settings
