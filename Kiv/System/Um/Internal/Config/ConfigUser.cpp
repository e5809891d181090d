#include "Kiv/System/Um/Internal/Config/ConfigUser.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Validation/Rules/LegalElementsRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/MaxRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/MinRule.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <algorithm>
#include <vector>

namespace Kiv::System::Um::Internal::Config
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

ConfigUser::ConfigUser(const String& userName, const String& passwordHash, const RoleNames& roles,
    const PasswordHistory& history)
    : userName(userName), passwordHash(passwordHash), roles(roles), history(history)
{
}

bool ConfigUser::HasRole(const String& role) const
{
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

void ConfigUser::ChangePassword(const Userpassword& entry, std::uint32_t historyLimit)
{
    passwordHash = entry.GetHashedPassword();
    UpdatePasswordHistory(entry, historyLimit);
    usingDefaultPassword = false;
}

void ConfigUser::ChangePassword(const String& hash, std::uint32_t historyLimit)
{
    ChangePassword(Userpassword(hash, DateTime::GetUtcNow()), historyLimit);
}

void ConfigUser::OverwritePassword(const Userpassword& entry, std::uint32_t historyLimit)
{
    passwordHash = entry.GetHashedPassword();
    UpdatePasswordHistory(entry, historyLimit);
    usingDefaultPassword = true;
}

void ConfigUser::OverwritePassword(const String& hash, std::uint32_t historyLimit)
{
    OverwritePassword(Userpassword(hash, DateTime::GetUtcNow()), historyLimit);
}

void ConfigUser::UpdatePasswordHistory(const Userpassword& entry, std::uint32_t historyLimit)
{
    history.Insert(entry, historyLimit);
}

void ConfigUser::UpdatePasswordHistory(const String& hash, std::uint32_t historyLimit)
{
    UpdatePasswordHistory(Userpassword(hash, DateTime::GetUtcNow()), historyLimit);
}

void ConfigUser::AddRoleMembership(const String& role, UserManagerResponse& response)
{
    if (HasRole(role))
    {
        response = UserManagerResponse::UserAlreadyHasRole;
        throw System::Commons::ArgumentException(
            "{0}: User {1} already has the role with roleId: {2}", "AddRoleMembership", userName, role);
    }
    roles.push_back(role);
}

void ConfigUser::RemoveRoleMembership(const String& role, UserManagerResponse& response)
{
    const auto position = std::find(roles.begin(), roles.end(), role);
    if (position == roles.end())
    {
        response = UserManagerResponse::UserDoesNotHaveRole;
        throw System::Commons::ArgumentException(
            "{0}: User {1}  does not have the role with roleId to remove: {2}", "RemoveRoleMembership", userName, role);
    }
    roles.erase(position);
}

Userpassword ConfigUser::ReadPasswordHistoryElement(
    System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) const
{
    Userpassword entry;
    entry.ReadXml(reader, context);
    return entry;
}

void ConfigUser::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    userName = reader.GetAttributeValue<String>("UserName");
    passwordHash = reader.GetAttributeValue<String>("PasswordHash");
    reader.TryGetAttributeValue("IsLocked", locked);
    reader.TryGetAttributeValue("AdminRulesetAssigned", adminRulesetAssigned);
    usingDefaultPassword = true;
    reader.TryGetAttributeValue("IsUsingDefaultPassword", usingDefaultPassword);

    std::vector<Userpassword> entries;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "MemberOf")
        {
            roles.push_back(reader.GetAttributeValue<String>("rolename"));
        }
        else if (name == "PasswordHistory")
        {
            entries.push_back(ReadPasswordHistoryElement(reader, context));
        }
        else
        {
            LogFormat(log, LogLevel::Warning, "Unknown XML element '{0}' occurs at ({1}:{2})", name,
                reader.GetFileName(), reader.GetLineNumber());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    history = PasswordHistory(std::move(entries));
}

void ConfigUser::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("User");
    writer.SetAttributeValue("UserName", userName);
    writer.SetAttributeValue("PasswordHash", passwordHash);
    writer.SetAttributeValue("IsLocked", locked);
    writer.SetAttributeValue("AdminRulesetAssigned", adminRulesetAssigned);
    writer.SetAttributeValue("IsUsingDefaultPassword", usingDefaultPassword);
    for (const String& role : roles)
    {
        writer.WriteStartElement("MemberOf");
        writer.SetAttributeValue("rolename", role);
        writer.WriteEndElement();
    }
    for (Userpassword& entry : history.GetAll())
    {
        entry.WriteXml(writer, context);
    }
    writer.WriteEndElement();
}

namespace Validators
{

UserManagerResponse ValidateUsername(const String& userName)
{
    using namespace System::Commons::Validation;
    TestFailureMessages messages;
    const auto length = static_cast<unsigned int>(userName.size());
    const Rules::MaxRule<unsigned int> maxRule("Max Username length", 63);
    const Rules::MinRule<unsigned int> minRule("Min Username length", 1);
    const Rules::LegalElementsRule<String> illegalRule(
        "Illegal username characters", std::vector<char>{'\\', '(', ')', '$'}, false);
    if (!maxRule.Test(length, messages) || !minRule.Test(length, messages) || !illegalRule.Test(userName, messages))
    {
        return UserManagerResponse::InvalidUsername;
    }
    // The user databases of the operating system separate fields with ":" and
    // records with new-lines; names become paths and command arguments there.
    const bool breaksDatabases = std::any_of(userName.begin(), userName.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == ':' || c == '/';
    });
    if (breaksDatabases || userName.front() == '-' || userName == "." || userName == "..")
    {
        return UserManagerResponse::InvalidUsername;
    }
    return UserManagerResponse::NoError;
}

bool IsPortableUsername(const String& userName)
{
    if (userName.empty() || userName.size() > 32 || userName.front() == '-')
    {
        return false;
    }
    return std::all_of(userName.begin(), userName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

} // namespace Validators

} // namespace Kiv::System::Um::Internal::Config
