#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <list>

namespace Kiv::System::Scm::Internal::Settings
{

// One framework environment variable of a feature, with up to two former
// names under which legacy files may still name it.
class EnvironmentVariableSettings : public Commons::Xml::IXmlSerializable,
                                    private Commons::Configuration::ConfigReader<EnvironmentVariableSettings>
{
public:
    static constexpr const char* nameXmlName = "name";
    static constexpr const char* deprecatedNameXmlName = "deprecatedName";
    static constexpr const char* deprecatedName2XmlName = "deprecatedName2";

    EnvironmentVariableSettings() = default;
    ~EnvironmentVariableSettings() override = default;
    EnvironmentVariableSettings(const EnvironmentVariableSettings&) = default;
    EnvironmentVariableSettings& operator=(const EnvironmentVariableSettings&) = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // Settings are never written.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // True when the name is the variable's name or one of its former names.
    bool IsNamed(const String& variableName) const;

    String name;
    String deprecatedName;
    String deprecatedName2;
};

// The variables of one feature, in document order.
class EnvironmentVariablesSettings : public Commons::Xml::IXmlSerializable,
                                     private Commons::Configuration::ConfigReader<EnvironmentVariablesSettings>
{
public:
    static constexpr const char* environmentVariableXmlName = "EnvironmentVariable";

    EnvironmentVariablesSettings() = default;
    ~EnvironmentVariablesSettings() override = default;
    EnvironmentVariablesSettings(const EnvironmentVariablesSettings&) = default;
    EnvironmentVariablesSettings& operator=(const EnvironmentVariablesSettings&) = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    std::list<EnvironmentVariableSettings> variables;

private:
    void ReadVariable(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
};

} // namespace Kiv::System::Scm::Internal::Settings
