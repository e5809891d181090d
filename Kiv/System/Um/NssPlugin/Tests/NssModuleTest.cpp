#include "Kiv/System/Um/NssPlugin/Exports.hpp"
#include "Kiv/System/Um/NssPlugin/NssPlugin.hpp"
#include "Kiv/System/Um/NssPlugin/Tests/NssFixture.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace NssPlugin = Kiv::System::Um::NssPlugin;

namespace
{

class NssModuleTest : public NssFixture
{
protected:
    void SetUp() override
    {
        NssFixture::SetUp();
        NssPlugin::DATABASE_FILE = users.c_str();
        NssPlugin::DATABASE_SHADOW_FILE = shadow.c_str();
    }
    void TearDown() override
    {
        _nss_tolvane_endpwent();
        _nss_tolvane_endgrent();
        _nss_tolvane_endspent();
        NssPlugin::DATABASE_FILE = "/nonexistent/users";
        NssPlugin::DATABASE_SHADOW_FILE = "/nonexistent/shadow";
        NssFixture::TearDown();
    }
};

TEST_F(NssModuleTest, PasswdLookupNeedsExactlyItsStringsAndZeros)
{
    // "alice" "x" "/opt/tolvane" "Alice A" "/bin/bash" and five zeros.
    const std::size_t needed = 5 + 1 + 12 + 7 + 9 + 5;
    std::vector<char> buffer(needed);
    passwd entry{};
    int error = 0;
    ASSERT_EQ(_nss_tolvane_getpwnam_r("alice", &entry, buffer.data(), needed, &error), NSS_STATUS_SUCCESS);
    EXPECT_STREQ(entry.pw_name, "alice");
    EXPECT_STREQ(entry.pw_passwd, "x");
    EXPECT_EQ(entry.pw_uid, 2000u);
    EXPECT_EQ(entry.pw_gid, 100u);
    EXPECT_STREQ(entry.pw_gecos, "Alice A");
    EXPECT_STREQ(entry.pw_dir, "/opt/tolvane");
    EXPECT_STREQ(entry.pw_shell, "/bin/bash");

    passwd untouched{};
    EXPECT_EQ(_nss_tolvane_getpwnam_r("alice", &untouched, buffer.data(), needed - 1, &error), NSS_STATUS_TRYAGAIN);
    EXPECT_EQ(error, 34);
    EXPECT_EQ(untouched.pw_name, nullptr);

    ASSERT_EQ(_nss_tolvane_getpwuid_r(2001, &entry, buffer.data(), needed, &error), NSS_STATUS_SUCCESS);
    EXPECT_STREQ(entry.pw_name, "bob");
}

// Pins that "not found" was answered UNAVAIL, which makes the C library
// treat the service as broken instead of the name as unknown.
TEST_F(NssModuleTest, UnknownOrUnusableEntriesAreNotFoundWithEnoent)
{
    std::vector<char> buffer(1024);
    passwd pw{};
    group gr{};
    spwd sp{};
    int error = 0;
    EXPECT_EQ(_nss_tolvane_getpwnam_r("nobody-here", &pw, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
    error = 0;
    EXPECT_EQ(_nss_tolvane_getpwuid_r(4242, &pw, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
    error = 0;
    EXPECT_EQ(_nss_tolvane_getpwnam_r("broken", &pw, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
    error = 0;
    EXPECT_EQ(_nss_tolvane_getgrnam_r("nogroup-here", &gr, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
    error = 0;
    EXPECT_EQ(_nss_tolvane_getgrgid_r(9999, &gr, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
    error = 0;
    EXPECT_EQ(_nss_tolvane_getspnam_r("carol", &sp, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
}

// Pins that the member array was sized for 4-byte pointers and placed
// unaligned right behind the password.
TEST_F(NssModuleTest, GroupMemberArrayIsAlignedAndSizedForThisMachinesPointers)
{
    for (std::size_t offset = 0; offset < alignof(char*); ++offset)
    {
        std::vector<char> storage(256);
        char* buffer = storage.data() + offset;
        // "restricted_sftp" "" then padding, three pointers, "alice" "bob".
        const std::size_t before = 15 + 1 + 0 + 1;
        const auto address = reinterpret_cast<std::uintptr_t>(buffer + before);
        const std::size_t padding = (alignof(char*) - address % alignof(char*)) % alignof(char*);
        const std::size_t needed = before + padding + 3 * sizeof(char*) + 6 + 4;
        group entry{};
        int error = 0;
        ASSERT_EQ(_nss_tolvane_getgrnam_r("restricted_sftp", &entry, buffer, needed, &error), NSS_STATUS_SUCCESS)
            << offset;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(entry.gr_mem) % alignof(char*), 0u);
        EXPECT_EQ(entry.gr_gid, 1004u);
        EXPECT_STREQ(entry.gr_name, "restricted_sftp");
        // The membership of an uid without a passwd row counts for nothing.
        ASSERT_NE(entry.gr_mem[0], nullptr);
        EXPECT_STREQ(entry.gr_mem[0], "alice");
        ASSERT_NE(entry.gr_mem[1], nullptr);
        EXPECT_STREQ(entry.gr_mem[1], "bob");
        EXPECT_EQ(entry.gr_mem[2], nullptr);
        EXPECT_LE(entry.gr_mem[1] + 4, buffer + needed);
        EXPECT_EQ(_nss_tolvane_getgrnam_r("restricted_sftp", &entry, buffer, needed - 1, &error), NSS_STATUS_TRYAGAIN);
        EXPECT_EQ(error, ERANGE);
    }

    std::vector<char> buffer(64);
    group entry{};
    int error = 0;
    ASSERT_EQ(_nss_tolvane_getgrgid_r(1005, &entry, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_STREQ(entry.gr_passwd, "pw");
    ASSERT_NE(entry.gr_mem, nullptr);
    EXPECT_EQ(entry.gr_mem[0], nullptr);
}

TEST_F(NssModuleTest, EnumerationsEndWithNotFoundAndOfferATooLargeRowAgain)
{
    passwd pw{};
    int error = 0;
    std::vector<char> buffer(256);
    EXPECT_EQ(_nss_tolvane_endpwent(), NSS_STATUS_UNAVAIL);
    ASSERT_EQ(_nss_tolvane_setpwent(), NSS_STATUS_SUCCESS);
    ASSERT_EQ(_nss_tolvane_setpwent(), NSS_STATUS_SUCCESS);
    EXPECT_EQ(_nss_tolvane_getpwent_r(&pw, buffer.data(), 4, &error), NSS_STATUS_TRYAGAIN);
    EXPECT_EQ(error, ERANGE);
    ASSERT_EQ(_nss_tolvane_getpwent_r(&pw, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_STREQ(pw.pw_name, "alice");
    ASSERT_EQ(_nss_tolvane_getpwent_r(&pw, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_STREQ(pw.pw_name, "bob");
    // The row with a group id no gid_t holds reads as the end of that call only.
    EXPECT_EQ(_nss_tolvane_getpwent_r(&pw, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(_nss_tolvane_getpwent_r(&pw, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    EXPECT_EQ(_nss_tolvane_endpwent(), NSS_STATUS_SUCCESS);
    EXPECT_EQ(_nss_tolvane_endpwent(), NSS_STATUS_UNAVAIL);

    group gr{};
    ASSERT_EQ(_nss_tolvane_setgrent(), NSS_STATUS_SUCCESS);
    EXPECT_EQ(_nss_tolvane_getgrent_r(&gr, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_EQ(_nss_tolvane_getgrent_r(&gr, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_EQ(_nss_tolvane_getgrent_r(&gr, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);

    spwd sp{};
    ASSERT_EQ(_nss_tolvane_setspent(), NSS_STATUS_SUCCESS);
    ASSERT_EQ(_nss_tolvane_getspent_r(&sp, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_STREQ(sp.sp_namp, "alice");
    EXPECT_STREQ(sp.sp_pwdp, "$5$salt$hash");
    EXPECT_EQ(sp.sp_lstchg, -1);
    EXPECT_EQ(sp.sp_max, 99999);
    EXPECT_EQ(sp.sp_inact, 7);
    EXPECT_EQ(sp.sp_expire, 20000);
    EXPECT_EQ(_nss_tolvane_getspent_r(&sp, buffer.data(), buffer.size(), &error), NSS_STATUS_SUCCESS);
    EXPECT_EQ(_nss_tolvane_getspent_r(&sp, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
}

TEST_F(NssModuleTest, MissingDatabaseIsUnavailableForSetAndNotFoundAfter)
{
    NssPlugin::DATABASE_FILE = "/nonexistent/tolvane_users.sqlite";
    std::vector<char> buffer(256);
    group gr{};
    int error = 0;
    EXPECT_EQ(_nss_tolvane_setgrent(), NSS_STATUS_UNAVAIL);
    EXPECT_EQ(_nss_tolvane_getgrent_r(&gr, buffer.data(), buffer.size(), &error), NSS_STATUS_NOTFOUND);
    passwd pw{};
    EXPECT_EQ(_nss_tolvane_getpwnam_r("alice", &pw, buffer.data(), buffer.size(), &error), NSS_STATUS_UNAVAIL);
}

} // namespace
