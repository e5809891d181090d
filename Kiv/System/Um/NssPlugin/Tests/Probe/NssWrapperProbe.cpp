// Looks users and groups up through the C library while nss_wrapper routes
// the calls to the module. Arguments: users database, shadow database, user
// name, group name. Prints what it found, one fact a line.
#include "Kiv/System/Um/NssPlugin/NssPlugin.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        return 2;
    }
    Kiv::System::Um::NssPlugin::DATABASE_FILE = argv[1];
    Kiv::System::Um::NssPlugin::DATABASE_SHADOW_FILE = argv[2];

    if (const passwd* pw = ::getpwnam(argv[3]))
    {
        std::printf("passwd %s %u %u %s %s\n", pw->pw_name, pw->pw_uid, pw->pw_gid, pw->pw_dir, pw->pw_shell);
    }
    else
    {
        std::printf("passwd none\n");
    }
    if (const group* gr = ::getgrnam(argv[4]))
    {
        std::printf("group %s %u", gr->gr_name, gr->gr_gid);
        for (char** member = gr->gr_mem; *member != nullptr; ++member)
        {
            std::printf(" %s", *member);
        }
        std::printf("\n");
    }
    else
    {
        std::printf("group none\n");
    }
    std::printf("unknown %s\n", ::getpwnam("nobody-known-here") == nullptr ? "none" : "found");

    // The caller's buffer reaches the module: one byte short is ERANGE.
    passwd entry{};
    passwd* result = nullptr;
    std::vector<char> buffer(4096);
    std::size_t needed = 0;
    if (::getpwnam_r(argv[3], &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
    {
        needed = 5;
        for (const char* text : {entry.pw_name, entry.pw_passwd, entry.pw_dir, entry.pw_gecos, entry.pw_shell})
        {
            needed += std::strlen(text);
        }
    }
    const int exact = ::getpwnam_r(argv[3], &entry, buffer.data(), needed, &result);
    const int shorter = ::getpwnam_r(argv[3], &entry, buffer.data(), needed - 1, &result);
    std::printf("exact %d short %d\n", exact, shorter);
    return 0;
}
