// The entry points the C library's name-service switch calls for the service
// "tolvane". Nothing may leave them as an exception: each is caught and
// answered as UNAVAIL.
#include "Kiv/System/Um/NssPlugin/GrpEntry.hpp"
#include "Kiv/System/Um/NssPlugin/NssPlugin.hpp"
#include "Kiv/System/Um/NssPlugin/PwdEntry.hpp"
#include "Kiv/System/Um/NssPlugin/ShadowEntry.hpp"

#include <cerrno>
#include <memory>
#include <mutex>

namespace Kiv::System::Um::NssPlugin
{

const char* DATABASE_FILE = "/etc/tolvane/tolvane_users.sqlite";
const char* DATABASE_SHADOW_FILE = "/etc/tolvane/tolvane_shadow.sqlite";

const char* const SQLITE_GETPW_QUERY = "SELECT username, password, uid, gid, gecos, homedir, shell FROM passwd;";
const char* const SQLITE_GEPWNAM_QUERY =
    "SELECT username, password, uid, gid, gecos, homedir, shell FROM passwd WHERE username = ?1";
const char* const SQLITE_GETPWUID_QUERY =
    "SELECT username, password, uid, gid, gecos, homedir, shell FROM passwd WHERE uid = ?1";
const char* const SQLITE_GETGR_QUERY = "SELECT gid, groupname, password from groups";
const char* const SQLITE_GETGRNAM_QUERY = "SELECT gid, groupname, password from groups WHERE groupname = ?1";
const char* const SQLITE_GETGRID_QUERY = "SELECT gid, groupname, password from groups WHERE gid = ?1";
const char* const SQLITE_GETMEMBERS = "SELECT username from passwd INNER JOIN user_group_list ON passwd.uid = "
                                      "user_group_list.uid WHERE user_group_list.gid = ?1";
const char* const SQLITE_GETS_QUERY =
    "SELECT username, password, lastchange, minD, maxD, warn, expire, disabled from shadow";
const char* const SQLITE_GESNAM_QUERY =
    "SELECT username, password, lastchange, minD, maxD, warn, expire, disabled from shadow WHERE username = ?1";

namespace
{

// One kind's enumeration: the open record and whether its row still waits for
// a caller whose buffer was too small.
template <class Entry>
struct Enumeration
{
    std::recursive_mutex mutex;
    std::unique_ptr<Entry> entry;
    bool rowPending = false;
};

Enumeration<PwdEntry> passwords;
Enumeration<GrpEntry> groups;
Enumeration<ShadowEntry> shadows;

template <class Entry, class SetFn>
nss_status SetEnt(Enumeration<Entry>& state, const char* path, SetFn set) noexcept
{
    try
    {
        const std::lock_guard lock(state.mutex);
        state.entry.reset();
        state.rowPending = false;
        state.entry = std::make_unique<Entry>(path);
        return (state.entry.get()->*set)() ? NSS_STATUS_SUCCESS : NSS_STATUS_UNAVAIL;
    }
    catch (...)
    {
        return NSS_STATUS_UNAVAIL;
    }
}

template <class Entry, class NextFn, class FillFn, class Result>
nss_status GetEnt(Enumeration<Entry>& state, NextFn next, FillFn fill, Result* result, char* buffer,
    std::size_t length, int* errnop) noexcept
{
    try
    {
        const std::lock_guard lock(state.mutex);
        if (!state.entry)
        {
            return NSS_STATUS_UNAVAIL;
        }
        if (!state.rowPending && !(state.entry.get()->*next)())
        {
            *errnop = ENOENT;
            return NSS_STATUS_NOTFOUND;
        }
        const nss_status status = (state.entry.get()->*fill)(result, buffer, length, errnop);
        state.rowPending = status == NSS_STATUS_TRYAGAIN;
        return status;
    }
    catch (...)
    {
        return NSS_STATUS_UNAVAIL;
    }
}

template <class Entry, class EndFn>
nss_status EndEnt(Enumeration<Entry>& state, EndFn end) noexcept
{
    const std::lock_guard lock(state.mutex);
    if (!state.entry)
    {
        return NSS_STATUS_UNAVAIL;
    }
    (state.entry.get()->*end)();
    state.entry.reset();
    state.rowPending = false;
    return NSS_STATUS_SUCCESS;
}

// A lookup on a connection of its own; not found is NOTFOUND with ENOENT,
// a database that cannot be opened UNAVAIL.
template <class Entry, class Key, class QueryFn, class FillFn, class Result>
nss_status Lookup(const char* path, Key key, QueryFn query, FillFn fill, Result* result, char* buffer,
    std::size_t length, int* errnop) noexcept
{
    try
    {
        Entry entry(path);
        if (!entry.IsOpen())
        {
            return NSS_STATUS_UNAVAIL;
        }
        if (!(entry.*query)(key))
        {
            *errnop = ENOENT;
            return NSS_STATUS_NOTFOUND;
        }
        return (entry.*fill)(result, buffer, length, errnop);
    }
    catch (...)
    {
        return NSS_STATUS_UNAVAIL;
    }
}

} // namespace
} // namespace Kiv::System::Um::NssPlugin

using namespace Kiv::System::Um::NssPlugin;

extern "C" {

__attribute__((visibility("default"))) nss_status _nss_tolvane_setpwent(void)
{
    return SetEnt(passwords, DATABASE_FILE, &PwdEntry::SetPwEnt);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getpwent_r(
    passwd* result, char* buffer, size_t length, int* errnop)
{
    return GetEnt(passwords, &PwdEntry::NextPwEnt, &PwdEntry::fillStructPassword, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_endpwent(void)
{
    return EndEnt(passwords, &PwdEntry::EndPwEnt);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getpwnam_r(
    const char* name, passwd* result, char* buffer, size_t length, int* errnop)
{
    if (name == nullptr)
    {
        *errnop = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return Lookup<PwdEntry>(
        DATABASE_FILE, name, &PwdEntry::QueryByName, &PwdEntry::fillStructPassword, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getpwuid_r(
    uid_t uid, passwd* result, char* buffer, size_t length, int* errnop)
{
    return Lookup<PwdEntry>(
        DATABASE_FILE, uid, &PwdEntry::QueryByUid, &PwdEntry::fillStructPassword, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_setgrent(void)
{
    return SetEnt(groups, DATABASE_FILE, &GrpEntry::SetGrEnt);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getgrent_r(
    group* result, char* buffer, size_t length, int* errnop)
{
    return GetEnt(groups, &GrpEntry::NextGrEnt, &GrpEntry::FillStructGroup, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_endgrent(void)
{
    return EndEnt(groups, &GrpEntry::EndGrEnt);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getgrnam_r(
    const char* name, group* result, char* buffer, size_t length, int* errnop)
{
    if (name == nullptr)
    {
        *errnop = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return Lookup<GrpEntry>(
        DATABASE_FILE, name, &GrpEntry::QueryByName, &GrpEntry::FillStructGroup, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getgrgid_r(
    gid_t gid, group* result, char* buffer, size_t length, int* errnop)
{
    return Lookup<GrpEntry>(
        DATABASE_FILE, gid, &GrpEntry::QueryByGid, &GrpEntry::FillStructGroup, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_setspent(void)
{
    return SetEnt(shadows, DATABASE_SHADOW_FILE, &ShadowEntry::SetSEnt);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getspent_r(
    spwd* result, char* buffer, size_t length, int* errnop)
{
    return GetEnt(shadows, &ShadowEntry::NextSEnt, &ShadowEntry::fillStructSpwd, result, buffer, length, errnop);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_endspent(void)
{
    return EndEnt(shadows, &ShadowEntry::EndSEnt);
}

__attribute__((visibility("default"))) nss_status _nss_tolvane_getspnam_r(
    const char* name, spwd* result, char* buffer, size_t length, int* errnop)
{
    if (name == nullptr)
    {
        *errnop = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return Lookup<ShadowEntry>(DATABASE_SHADOW_FILE, name, &ShadowEntry::QueryByName, &ShadowEntry::fillStructSpwd,
        result, buffer, length, errnop);
}

} // extern "C"
