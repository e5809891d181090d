#pragma once

// The module's entry points, for programs that call it without the C
// library's name-service switch.
#include <grp.h>
#include <nss.h>
#include <pwd.h>
#include <shadow.h>
#include <stddef.h>

extern "C" {
nss_status _nss_tolvane_setpwent(void);
nss_status _nss_tolvane_getpwent_r(passwd* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_endpwent(void);
nss_status _nss_tolvane_getpwnam_r(const char* name, passwd* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_getpwuid_r(uid_t uid, passwd* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_setgrent(void);
nss_status _nss_tolvane_getgrent_r(group* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_endgrent(void);
nss_status _nss_tolvane_getgrnam_r(const char* name, group* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_getgrgid_r(gid_t gid, group* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_setspent(void);
nss_status _nss_tolvane_getspent_r(spwd* result, char* buffer, size_t length, int* errnop);
nss_status _nss_tolvane_endspent(void);
nss_status _nss_tolvane_getspnam_r(const char* name, spwd* result, char* buffer, size_t length, int* errnop);
}
