#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Event.hpp"
#include "Kiv/System/Um.Commons/Internal/PasswordInfo.hpp"
#include "Kiv/System/Um/Internal/Config/Role.hpp"
#include "Kiv/System/Um/Internal/Config/UserList.hpp"

#include <map>
#include <vector>

namespace Kiv::System::Um
{

// The user administration of the process (implemented with the user
// manager): users, passwords, roles, flags, password states. Raises
// configurationSaved after every saved change.
class IUserManagement
{
public:
    virtual ~IUserManagement() = default;

    virtual bool AddUser(String userName, String initialPassword) = 0;
    virtual Internal::Config::UserList& ListUsers() = 0;
    virtual Internal::Config::RoleList& ListRoles() = 0;
    virtual bool RemoveUser(const String& userName) = 0;
    virtual bool ChangePassword(const String& userName, const String& oldPassword, const String& newPassword) = 0;
    virtual bool SetPassword(const String& userName, const String& newPassword) = 0;
    virtual bool AddRoleToUser(const String& userName, const String& roleName) = 0;
    virtual bool RemoveRoleFromUser(const String& userName, const String& roleName) = 0;
    virtual bool GetUserAuthenticationFlag() = 0;
    virtual bool SetUserAuthenticationFlag(bool enabled) = 0;
    virtual bool IsAuthenticationDeactivatable() = 0;
    virtual bool SetUserRoles(const String& userName, const std::vector<String>& roleNames) = 0;
    virtual String GetLastError() = 0;
    virtual bool LockUser(const String& userName) = 0;
    virtual bool UnlockUser(const String& userName) = 0;
    virtual bool HasUserAdminRulesetAssigned(const String& userName) = 0;
    virtual bool AssignAdminRuleset(const String& userName, bool assign) = 0;
    virtual bool GetUserPasswordInfo(const String& userName, Commons::Internal::PasswordInfo& info) = 0;
    virtual bool ListAllUsersPasswordsInfo(std::map<String, Commons::Internal::PasswordInfo>& infos) = 0;

    Kiv::Event<void()> configurationSaved;
};

} // namespace Kiv::System::Um
