#include "Kiv/System/Acf/Internal/Sm/Config/Components.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Processes.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace Kiv::System::Acf::Internal::Sm::Config
{

namespace
{

using String = Kiv::BasicString<char>;
using Commons::Diagnostics::Logging::LogLevel;

} // namespace

void Components::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadEntries<Component>(reader, context, Component::elementXmlName,
        [this](const Commons::Xml::XmlReader&, Component&& component) { this->AddItem(component); });
}

void Components::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Components::Equals(const Components& other) const
{
    return AcfXmlReading::MapsEqual(this->items, other.items);
}

void Components::AddItem(const Component& component)
{
    auto found = this->items.find(component.GetName());
    if (found == this->items.end())
    {
        found = this->multiProcessItems.find(component.GetName());
        if (found == this->multiProcessItems.end())
        {
            Map& target = component.GetProcess() == multiProcessIndicator ? this->multiProcessItems : this->items;
            target.emplace(component.GetName(), component);
            return;
        }
    }
    if (!found->second.IsStatic())
    {
        throw Commons::InvalidConfigException("Duplicated component name occurs: '{0}'", component.GetName());
    }
    CopyPropertiesOfStaticComponent(component, found->second);
}

void Components::CopyPropertiesOfStaticComponent(const Component& source, Component& target)
{
    if (!source.GetSettings().GetPath().empty())
    {
        target.SetSettingsPath(source.GetSettings().GetPath());
    }
    if (!source.GetProcess().empty())
    {
        target.SetProcess(source.GetProcess());
    }
}

void Components::ResolveEmptyProcessItems(Processes& processes) const
{
    std::set<String> used;
    for (const auto& [name, component] : this->items)
    {
        used.insert(component.GetProcess());
    }
    std::vector<String> unused;
    for (const auto& [name, process] : processes.GetItems())
    {
        if (used.count(name) == 0)
        {
            unused.push_back(name);
        }
    }
    for (const String& name : unused)
    {
        processes.RemoveUnusedProcess(name);
    }
}

void Components::ResolveMultiProcessItems(const Processes& processes, bool singleProcess, const String& applicationName)
{
    for (const auto& [genericName, generic] : this->multiProcessItems)
    {
        for (const auto& [processName, process] : processes.GetItems())
        {
            String name = genericName;
            if (!processName.empty() && processName != applicationName)
            {
                if (singleProcess)
                {
                    continue;
                }
                name = genericName + processNameSeparator + processName;
            }
            if (this->HasItemInProcessYet(generic.GetType(), processName))
            {
                continue;
            }
            Component entry(name, generic.GetType(), generic.GetLibrary(), Settings());
            entry.SetProcess(processName);
            // A name taken already keeps its entry.
            this->items.emplace(name, std::move(entry));
        }
    }
    this->multiProcessItems.clear();
}

bool Components::HasItemInProcessYet(const String& type, const String& process) const
{
    for (const auto& [name, component] : this->items)
    {
        if (component.GetType() == type && component.GetProcess() == process)
        {
            if (Commons::Diagnostics::Logging::LogManager::IsCreated())
            {
                // The class logger is bound on first use, so that the model can
                // be built before logging is set up.
                Commons::Diagnostics::Logging::LogFormat(Commons::Diagnostics::Logging::Loggable<Components>::GetLog(),
                    LogLevel::Warning,
                    "Component '{}' of type '{}' was explicitly configured in process '{}' but also through generic "
                    "configuration using '*' as process name.",
                    name, component.GetType(), component.GetProcess());
            }
            return true;
        }
    }
    return false;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
