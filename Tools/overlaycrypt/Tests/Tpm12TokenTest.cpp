#include "Tools/overlaycrypt/Tests/TestFolder.hpp"
#include "Tools/overlaycrypt/Tpm12Token.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace Tools::overlaycrypt::Tests {

namespace {

// A loopback port that nothing listens on: bound and released again.
int UnusedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

// No TPM 1.2 simulator can reach the core service daemon here (it needs a TPM
// character device), so only the path without a daemon runs.
TEST(Tpm12TokenTest, WithoutTheCoreServiceEveryOperationFailsToConnect)
{
    ASSERT_EQ(setenv("TSS_TCSD_HOSTNAME", "127.0.0.1", 1), 0);
    ASSERT_EQ(setenv("TSS_TCSD_PORT", std::to_string(UnusedPort()).c_str(), 1), 0);
    TestFolder folder;
    Tpm12Token token(folder.WriteFile("tpm_version_major", "1.2\n"));
    EXPECT_TRUE(token.IsAvaliable());
    EXPECT_EQ(token.GetName(), "Tpm12Token");
    EXPECT_EQ(token.GetPriority(), 10);
    TolvaneTokenInfo record(1, "Tpm12Token");
    for (int operation = 0; operation < 2; ++operation)
    {
        try
        {
            if (operation == 0)
            {
                token.StoreSecret(record, Bytes(32, 1));
            }
            else
            {
                token.GetSecret(record);
            }
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), "failed to create tpm 1.2 context connect");
        }
    }
    EXPECT_EQ(record.GetData("tpm12key"), "");
    unsetenv("TSS_TCSD_PORT");
    unsetenv("TSS_TCSD_HOSTNAME");
}

} // namespace Tools::overlaycrypt::Tests
