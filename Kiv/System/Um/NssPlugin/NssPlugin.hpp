#pragma once

// The name-service module's globals: the database paths and statements and
// the per-kind enumeration state. Plain C++ over SQLite and the C library; it
// links no deliverable of the system.
//
// The paths are fixed: the module runs inside setuid programs, so nothing
// from their environment may choose the file it reads. Test programs that
// link the module set them before the first lookup.

namespace Kiv::System::Um::NssPlugin
{

#define KIV_NSS_EXPORT __attribute__((visibility("default")))

extern KIV_NSS_EXPORT const char* DATABASE_FILE;
extern KIV_NSS_EXPORT const char* DATABASE_SHADOW_FILE;

extern const char* const SQLITE_GETPW_QUERY;
extern const char* const SQLITE_GEPWNAM_QUERY;
extern const char* const SQLITE_GETPWUID_QUERY;
extern const char* const SQLITE_GETGR_QUERY;
extern const char* const SQLITE_GETGRNAM_QUERY;
extern const char* const SQLITE_GETGRID_QUERY;
extern const char* const SQLITE_GETMEMBERS;
extern const char* const SQLITE_GETS_QUERY;
extern const char* const SQLITE_GESNAM_QUERY;

} // namespace Kiv::System::Um::NssPlugin
