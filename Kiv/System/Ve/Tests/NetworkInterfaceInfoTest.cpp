#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kiv/System/Ve/INetworkInterfaceInfo.hpp"
#include "Kiv/System/Ve/Internal/Linux/NetworkInterfaceInfo.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::Linux::NetworkInterfaceInfo;

struct Texts
{
    std::string name;
    std::string address;
    std::string mask;
    std::string mac;

    bool operator==(const Texts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Texts& texts)
{
    return out << "{" << texts.name << ", " << texts.address << ", " << texts.mask << ", " << texts.mac << "}";
}

Texts TextsOf(const INetworkInterfaceInfo& info)
{
    return {info.GetInterfaceName().GetStdString(), info.GetIpAddress().GetStdString(),
            info.GetSubnetMask().GetStdString(), info.GetMacAddress().GetStdString()};
}

using NetworkInterfaceInfoTest = VeTest;

TEST_F(NetworkInterfaceInfoTest, TheFactoryReadsTheLoopbackInterface)
{
    Kiv::String error("untouched");
    std::unique_ptr<INetworkInterfaceInfo> info(GetServiceFactory().CreateNetworkInterfaceInfo("lo", error));
    ASSERT_NE(nullptr, info) << error.GetStdString();
    EXPECT_EQ((Texts{"lo", "127.0.0.1", "255.0.0.0", "00:00:00:00:00:00"}), TextsOf(*info));
    EXPECT_EQ("untouched", error.GetStdString());
    EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());

    auto* object = dynamic_cast<IServiceObject*>(info.get());
    ASSERT_NE(nullptr, object);
    EXPECT_EQ("NetworkInterfaceInfo", object->GetObjectName().GetStdString());
    EXPECT_EQ(ServiceType::NetworkInterfaceInfo, object->GetServiceType());
}

TEST_F(NetworkInterfaceInfoTest, AnUnknownInterfaceGivesNullAndTheNotFoundText)
{
    Kiv::String error;
    std::unique_ptr<INetworkInterfaceInfo> info(GetServiceFactory().CreateNetworkInterfaceInfo("kivnosuch0", error));
    EXPECT_EQ(nullptr, info);
    EXPECT_EQ("Network interface 'kivnosuch0' could not be found. ", error.GetStdString());
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    EXPECT_EQ(nullptr, std::unique_ptr<NetworkInterfaceInfo>(NetworkInterfaceInfo::Create("")));
}

TEST_F(NetworkInterfaceInfoTest, AFailedReadKeepsTheTextsItHad)
{
    NetworkInterfaceInfo info;
    EXPECT_EQ((Texts{}), TextsOf(info));
    ASSERT_TRUE(NetworkInterfaceInfo::TryCreate("lo", info));
    Kiv::String error;
    EXPECT_FALSE(NetworkInterfaceInfo::TryCreate("kivnosuch1", error, info));
    EXPECT_EQ("Network interface 'kivnosuch1' could not be found. ", error.GetStdString());
    EXPECT_EQ((Texts{"kivnosuch1", "127.0.0.1", "255.0.0.0", "00:00:00:00:00:00"}), TextsOf(info));
}

// Runs a program by argument vector and returns its exit status.
int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string IpProgram()
{
    for (const char* candidate : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
    {
        if (access(candidate, X_OK) == 0)
        {
            return candidate;
        }
    }
    return "";
}

bool WriteAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size())
    {
        const ssize_t result = write(descriptor, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        if (result <= 0)
        {
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

constexpr int skipStatus = 77;

// In a network namespace of its own (made in a forked child, so the host's
// network is never touched): a dummy interface with chosen addresses.
using NetworkInterfaceInfoNetnsTest = VeTest;

TEST_F(NetworkInterfaceInfoNetnsTest, ADummyInterfaceReadsBackItsExactAddresses)
{
    const std::string ip = IpProgram();
    ASSERT_FALSE(ip.empty()) << "iproute2 is not installed";
    // 15 characters, the longest name an interface can have.
    const std::string name = "kivdummy0123456";
    const std::string bare = "kivbare0";

    int results[2] = {-1, -1};
    ASSERT_EQ(0, pipe(results));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(results[0]);
        if (unshare(CLONE_NEWNET) != 0)
        {
            _exit(errno == EPERM ? skipStatus : 3);
        }
        // A kernel without the dummy driver gets a veth pair instead; its
        // peer is then the interface without an address.
        if (RunProgram({ip, "link", "add", name, "type", "dummy"}) == 0)
        {
            if (RunProgram({ip, "link", "add", bare, "type", "dummy"}) != 0)
            {
                _exit(4);
            }
        }
        else if (RunProgram({ip, "link", "add", name, "type", "veth", "peer", "name", bare}) != 0)
        {
            _exit(4);
        }
        const std::vector<std::vector<std::string>> setup = {
            {ip, "link", "set", "dev", name, "address", "0a:1b:2c:3d:4e:ff"},
            {ip, "address", "add", "10.20.30.40/21", "dev", name},
            {ip, "link", "set", "dev", name, "up"},
            {ip, "link", "set", "dev", bare, "up"},
        };
        for (const auto& command : setup)
        {
            if (RunProgram(command) != 0)
            {
                _exit(4);
            }
        }
        std::string report;
        for (const std::string& asked : {name, name + "-tail"})
        {
            Kiv::String error;
            std::unique_ptr<NetworkInterfaceInfo> info(NetworkInterfaceInfo::Create(asked, error));
            report += info == nullptr ? "null " + error.GetStdString()
                                      : info->GetIpAddress().GetStdString() + " " +
                                            info->GetSubnetMask().GetStdString() + " " +
                                            info->GetMacAddress().GetStdString();
            report += "\n";
        }
        Kiv::String error;
        std::unique_ptr<NetworkInterfaceInfo> info(NetworkInterfaceInfo::Create(bare, error));
        report += info == nullptr ? "null " + error.GetStdString() : "read";
        report += "\n";
        info.reset();
        _exit(WriteAll(results[1], report) ? 0 : 5);
    }
    close(results[1]);
    std::string report;
    char buffer[256];
    for (;;)
    {
        const ssize_t count = read(results[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(count));
    }
    close(results[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == skipStatus)
    {
        GTEST_SKIP() << "no permission to make a network namespace";
    }
    ASSERT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("10.20.30.40 255.255.248.0 0A:1B:2C:3D:4E:FF\n"
              // a longer name is looked up by its first 15 characters
              "10.20.30.40 255.255.248.0 0A:1B:2C:3D:4E:FF\n"
              // up, but without an IPv4 address
              "null Network interface 'kivbare0' could not be found. \n",
              report);
}

} // namespace
} // namespace Kiv::System::Ve::Tests
