#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

namespace
{

using String = Kiv::BasicString<char>;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;

} // namespace

void EnvironmentVariables::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    const String fileName = Commons::Io::Path::GetFileName(context.GetDocument().GetFileName());
    const bool deprecated = fileName == deprecatedFilename || fileName == localDeprecatedFilename;

    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == EnvironmentVariable::elementXmlName)
        {
            EnvironmentVariable variable;
            variable.ReadXml(reader, context);
            if (!this->AddVariable(variable, deprecated))
            {
                AcfXmlReading::ThrowAtReader(
                    reader, String::Format("Environment variable '{0}' is already defined!", variable.GetName()));
            }
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, name);
        }
        reader.ReadEndElement();
    }
}

void EnvironmentVariables::WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context)
{
    for (Map* variables : {&this->normalVariables, &this->overriddenVariables})
    {
        for (auto& [name, variable] : *variables)
        {
            writer.WriteStartElement(EnvironmentVariable::elementXmlName);
            variable.WriteXml(writer, context);
            writer.WriteEndElement();
        }
    }
}

bool EnvironmentVariables::AddVariable(const EnvironmentVariable& variable, bool deprecated)
{
    if (deprecated)
    {
        const String newName = Commons::Configuration::PlaceholderExpression::GetPlaceholderName(variable.GetCurrentValue());
        if (!newName.empty())
        {
            this->deprecatedNames[variable.GetName()] = newName;
        }
    }
    if (variable.IsOverride())
    {
        return this->AddOverriddenVariable(variable);
    }
    if (variable.IsRedefine())
    {
        return this->AddRedefinedVariable(variable);
    }
    return this->AddNormalVariable(variable);
}

bool EnvironmentVariables::AddNormalVariable(const EnvironmentVariable& variable)
{
    const auto [found, inserted] = this->normalVariables.emplace(variable.GetName(), variable);
    if (inserted)
    {
        return true;
    }
    if (found->second.GetCurrentValue() == variable.GetCurrentValue())
    {
        LogFormat(LogLevel::Debug, "Environment variable '{}' was defined twice, but values are equal", variable.GetName());
        return true;
    }
    LogFormat(LogLevel::Fatal, "Environment variable '{}' was defined twice with different values", variable.GetName());
    return false;
}

bool EnvironmentVariables::AddRedefinedVariable(const EnvironmentVariable& variable)
{
    const auto [found, inserted] = this->redefinedVariables.emplace(variable.GetName(), variable);
    if (inserted)
    {
        return true;
    }
    if (found->second.GetCurrentValue() == variable.GetCurrentValue())
    {
        LogFormat(LogLevel::Debug, "Environment variable '{}' was redefined twice, but values are equal", variable.GetName());
    }
    else
    {
        LogFormat(LogLevel::Debug, "Environment variable '{}' was redefined twice with different values, new value is: {}",
            variable.GetName(), variable.GetCurrentValue());
    }
    found->second = variable;
    return true;
}

bool EnvironmentVariables::AddOverriddenVariable(const EnvironmentVariable& variable)
{
    this->StoreOverride(variable);
    // Overriding an old name overrides its new name too, and the name that
    // one maps to. The names met are kept, so that mappings that lead back
    // (a name mapped to itself, two names mapped to each other) end.
    std::set<String> met{variable.GetName()};
    auto mapping = this->deprecatedNames.find(variable.GetName());
    while (mapping != this->deprecatedNames.end() && met.insert(mapping->second).second)
    {
        const String newName = mapping->second;
        this->StoreOverride(EnvironmentVariable(newName, variable.GetCurrentValue(), true));
        mapping = this->deprecatedNames.find(newName);
    }
    return true;
}

void EnvironmentVariables::StoreOverride(const EnvironmentVariable& variable)
{
    const auto [found, inserted] = this->overriddenVariables.emplace(variable.GetName(), variable);
    if (inserted)
    {
        return;
    }
    if (found->second.GetCurrentValue() == variable.GetCurrentValue())
    {
        LogFormat(LogLevel::Debug, "Environment variable '{}' was overriden several times, but values are equal",
            variable.GetName());
    }
    else
    {
        LogFormat(LogLevel::Debug, "Environment variable '{}' was overriden twice with different values, new value is: {}",
            variable.GetName(), variable.GetCurrentValue());
    }
    found->second = variable;
}

void EnvironmentVariables::Publish(bool reset)
{
    if (reset)
    {
        this->ResetResolvedAndPublished();
    }
    this->AssignRedefinedValues();
    this->ResolveAndPublishVariables();
    Commons::Environment::RegisterEnvironmentVariables();
}

void EnvironmentVariables::ResetResolvedAndPublished()
{
    for (Map* variables : {&this->normalVariables, &this->overriddenVariables, &this->redefinedVariables})
    {
        for (auto& [name, variable] : *variables)
        {
            variable.ResetResolvedAndPublished();
        }
    }
}

void EnvironmentVariables::AssignRedefinedValues()
{
    for (const auto& [name, redefinition] : this->redefinedVariables)
    {
        const auto found = this->normalVariables.find(name);
        if (found == this->normalVariables.end())
        {
            throw Commons::InvalidConfigException(
                "Environment variable '{}' was redefined without a basic definition!", name);
        }
        found->second = redefinition;
    }
}

void EnvironmentVariables::ResolveAndPublishVariables()
{
    std::set<String> resolving;
    for (auto& [name, variable] : this->normalVariables)
    {
        this->ResolveAndPublishVariable(name, resolving);
    }
    for (auto& [name, variable] : this->overriddenVariables)
    {
        if (!variable.IsPublished())
        {
            LogFormat(LogLevel::Debug, "Overridden variable '{}' does not have a base definition.", name);
            this->ResolveAndPublishVariable(variable, resolving);
        }
    }
}

void EnvironmentVariables::ResolveAndPublishVariable(const String& name, std::set<String>& resolving)
{
    const auto normal = this->normalVariables.find(name);
    const auto override = this->overriddenVariables.find(name);
    if (normal != this->normalVariables.end())
    {
        this->ResolveAndPublishVariable(normal->second, resolving);
        if (override != this->overriddenVariables.end())
        {
            this->ResolveAndPublishVariable(override->second, resolving);
        }
        return;
    }
    // A placeholder may name a variable that only an override defines; it is
    // published here, before the value that names it, rather than taken for
    // unknown because the overrides come after all normal definitions.
    if (override != this->overriddenVariables.end())
    {
        this->ResolveAndPublishVariable(override->second, resolving);
        return;
    }
    String value;
    if (!Commons::Environment::GetVariableValue(name.CStr(), value))
    {
        throw Commons::ArgumentException("Cannot publish environment variable '{}' because it does not exists.", name);
    }
}

void EnvironmentVariables::ResolveAndPublishVariable(EnvironmentVariable& variable, std::set<String>& resolving)
{
    if (variable.IsPublished())
    {
        return;
    }
    resolving.insert(variable.GetName());
    this->ResolveAndPublishDependencies(variable, resolving);
    resolving.erase(variable.GetName());
    variable.ResolveAndPublish();
}

void EnvironmentVariables::ResolveAndPublishDependencies(EnvironmentVariable& variable, std::set<String>& resolving)
{
    std::vector<String> names;
    if (!variable.GetValuePlaceholderNames(names))
    {
        return;
    }
    for (const String& name : names)
    {
        if (resolving.count(name) != 0)
        {
            throw Commons::InvalidConfigException(
                "Environment variable '{}' causes a circular dependency of variable '{}'", variable.GetName(), name);
        }
        this->ResolveAndPublishVariable(name, resolving);
    }
}

bool EnvironmentVariables::ResolveDeprecatedVariableName(const String& name, String& newName) const
{
    const auto found = this->deprecatedNames.find(name);
    if (found == this->deprecatedNames.end())
    {
        return false;
    }
    newName = found->second;
    return true;
}

} // namespace Kiv::System::Acf::Internal::Settings
