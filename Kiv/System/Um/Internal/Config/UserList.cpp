#include "Kiv/System/Um/Internal/Config/UserList.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <algorithm>

namespace Kiv::System::Um::Internal::Config
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

const ConfigUser* UserList::Find(const String& name) const
{
    for (const ConfigUser& user : users)
    {
        if (user.GetUserName() == name)
        {
            return &user;
        }
    }
    return nullptr;
}

void UserList::addUser(const ConfigUser& user, UserManagerResponse& response)
{
    if (Find(user.GetUserName()) != nullptr)
    {
        response = UserManagerResponse::UserAlreadyExists;
        throw System::Commons::ArgumentException(
            "{0}: User with name: \"{1}\" already in UserList", "addUser", user.GetUserName());
    }
    if (users.size() >= MaxUsers)
    {
        response = UserManagerResponse::UserLimitReached;
        throw System::Commons::ArgumentException("{0}:  Max allowed user number is reached", "addUser");
    }
    users.push_back(user);
}

void UserList::removeUser(const String& name, UserManagerResponse& response)
{
    const auto position =
        std::find_if(users.begin(), users.end(), [&](const ConfigUser& user) { return user.GetUserName() == name; });
    if (position == users.end())
    {
        response = UserManagerResponse::UserNotFound;
        throw System::Commons::KeyNotFoundException("{0}: User \"{1}\" not found in UserList", "removeUser", name);
    }
    users.erase(position);
}

ConfigUser& UserList::getModifiableUserByName(const String& name, UserManagerResponse& response)
{
    const ConfigUser* user = Find(name);
    if (user == nullptr)
    {
        response = UserManagerResponse::UserNotFound;
        throw System::Commons::KeyNotFoundException("user with name {0} not found", name);
    }
    return const_cast<ConfigUser&>(*user);
}

std::shared_ptr<ConfigUser> UserList::getUserByName(const String& name) const
{
    const ConfigUser* user = Find(name);
    return user != nullptr ? std::make_shared<ConfigUser>(*user) : nullptr;
}

std::vector<String> UserList::getUsersWithRole(const String& role) const
{
    std::vector<String> names;
    for (const ConfigUser& user : users)
    {
        if (user.HasRole(role))
        {
            names.push_back(user.GetUserName());
        }
    }
    return names;
}

void UserList::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "User")
        {
            if (users.size() >= MaxUsers)
            {
                LogFormat(log, LogLevel::Info, "Max allowed user number is reached");
                // The rest of the list is skipped: this element and its siblings.
                reader.SkipElementContent();
                reader.ReadEndElement();
                while (reader.TryReadStartElement(name, false))
                {
                    reader.SkipElementContent();
                    reader.ReadEndElement();
                }
                return;
            }
            ConfigUser user;
            user.ReadXml(reader, context);
            users.push_back(user);
        }
        else
        {
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void UserList::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("UserList");
    for (ConfigUser& user : users)
    {
        user.WriteXml(writer, context);
    }
    writer.WriteEndElement();
}

void UserAuthenticationFlag::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    flag = reader.GetAttributeValue<bool>("isrequired");
}

void UserAuthenticationFlag::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext&)
{
    writer.WriteStartElement("UserAuthentication");
    writer.SetAttributeValue("isrequired", flag);
    writer.WriteEndElement();
}

void UserConfiguration::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "Includes")
        {
            context.ReadIncludesElement(reader);
        }
        else if (name == "UserAuthentication")
        {
            authenticationFlag.ReadXml(reader, context);
        }
        else if (name == "UserList")
        {
            userList.ReadXml(reader, context);
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void UserConfiguration::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    authenticationFlag.WriteXml(writer, context);
    userList.WriteXml(writer, context);
}

} // namespace Kiv::System::Um::Internal::Config
