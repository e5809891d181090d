#include "Kiv/System/Um/Internal/Config/PermissionSetList.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include <set>

namespace Kiv::System::Um::Internal::Config
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

void PermissionSetList::AddPermissionSet(const PermissionSet& set)
{
    for (PermissionSet& existing : sets)
    {
        if (existing.GetName() == set.GetName())
        {
            existing.Merge(set, true);
            return;
        }
    }
    sets.push_back(set);
}

std::shared_ptr<PermissionSet> PermissionSetList::GetPermissionSetByRoleName(String name) const
{
    for (const PermissionSet& set : sets)
    {
        if (set.GetName() == name)
        {
            return std::make_shared<PermissionSet>(set);
        }
    }
    return nullptr;
}

void PermissionSetList::Flatten()
{
    std::map<String, const PermissionSet*> byName;
    for (const PermissionSet& set : sets)
    {
        byName.emplace(set.GetName(), &set);
    }
    for (PermissionSet& set : sets)
    {
        ResolvePermissionSetIncludes(set, byName);
    }
}

void PermissionSetList::ResolvePermissionSetIncludes(
    PermissionSet& set, const std::map<String, const PermissionSet*>& byName)
{
    std::set<String> visited{set.GetName()};
    while (!set.GetIncludedSets().empty())
    {
        for (const String& included : set.TakeIncludedSets())
        {
            if (!visited.insert(included).second)
            {
                continue;
            }
            const auto found = byName.find(included);
            if (found != byName.end())
            {
                // A copy: the found set may be this one's neighbour that the
                // loop of Flatten changes later.
                const PermissionSet other = *found->second;
                set.Merge(other, false);
            }
            else
            {
                const String message =
                    String::Format("config error: undefined PermissionSet '{0}' was referenced.", included);
                Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendConfigurationWarning(message);
                LogFormat(log, LogLevel::Warning, "{0}", message);
            }
        }
    }
}

void PermissionSetList::CreateRestricted(const PermissionSetList& source, const RoleList& roles, PermissionSetList& target)
{
    for (const PermissionSet& set : source.sets)
    {
        if (!set.GetIncludedSets().empty())
        {
            throw System::Commons::InvalidOperationException(
                "Invalid state: references to included PermissionSets not allowed here!");
        }
        if (!set.IsIdentifiedById() && roles.Contains(set.GetName()))
        {
            target.AddPermissionSet(set);
        }
    }
}

void PermissionSetList::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    String child;
    while (reader.TryReadStartElement(child, true))
    {
        if (child == "PermissionSet")
        {
            PermissionSet set;
            set.ReadXml(reader, context);
            AddPermissionSet(set);
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, child.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void PermissionSetList::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("PermissionSetList");
    for (PermissionSet& set : sets)
    {
        set.WriteXml(writer, context);
    }
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config
