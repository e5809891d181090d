#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/ConfigUser.hpp"
#include "Kiv/System/Um/Internal/UserManagerResponse.hpp"

#include <list>
#include <memory>
#include <vector>

namespace Kiv::System::Um::Internal::Config
{

// The configured local users, at most MaxUsers. No lock: its owner
// serialises access.
class UserList : public System::Commons::Xml::IXmlSerializable,
                 private System::Commons::Diagnostics::Logging::Loggable<UserList>
{
public:
    static constexpr std::size_t MaxUsers = 100;

    UserList() = default;
    UserList(const UserList&) = default;
    UserList& operator=(const UserList&) = default;
    ~UserList() override = default;

    std::size_t size() const noexcept { return users.size(); }
    void addUser(const ConfigUser& user, UserManagerResponse& response);
    void removeUser(const String& name, UserManagerResponse& response);
    ConfigUser& getModifiableUserByName(const String& name, UserManagerResponse& response);
    std::shared_ptr<ConfigUser> getUserByName(const String& name) const;
    std::vector<String> getUsersWithRole(const String& role) const;
    const std::list<ConfigUser>& GetUsers() const noexcept { return users; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    const ConfigUser* Find(const String& name) const;

    std::list<ConfigUser> users;
};

// Whether user authentication is required.
class UserAuthenticationFlag : public System::Commons::Xml::IXmlSerializable
{
public:
    explicit UserAuthenticationFlag(bool flag = true) : flag(flag) {}
    bool GetFlag() const noexcept { return flag; }
    void SetFlag(bool value) noexcept { flag = value; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    bool flag;
};

// The content of the user document "UmUserConfigDocument".
class UserConfiguration : public System::Commons::Xml::IXmlSerializable
{
public:
    UserConfiguration() = default;

    UserList& GetUserList() noexcept { return userList; }
    const UserList& GetUserList() const noexcept { return userList; }
    UserAuthenticationFlag& GetUserAuthenticationFlag() noexcept { return authenticationFlag; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    UserList userList;
    UserAuthenticationFlag authenticationFlag{true};
};

} // namespace Kiv::System::Um::Internal::Config
