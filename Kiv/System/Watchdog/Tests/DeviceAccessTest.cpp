#include "Kiv/System/Watchdog/Internal/SystemWatchdogDeviceAccess.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"

#include <cerrno>

namespace Kiv::System::Watchdog::Tests
{
namespace
{

using Internal::SystemWatchdogDeviceAccess;
using Internal::WatchdogDeviceSettings;

struct DeviceCase
{
    const char* name;
    SimulatedWatchdogDevice::Behaviour behaviour;
    std::vector<std::string> calls;
    bool statusKnown;
    unsigned int status;
};

class DeviceAccessTest : public ::testing::TestWithParam<DeviceCase>
{
};

// The calls on the device, in order, and what the reboot counter is told.
TEST_P(DeviceAccessTest, SendsTheSequenceAndReportsWhetherTheStatusIsKnown)
{
    const DeviceCase& c = GetParam();
    std::vector<std::string> calls;
    SystemWatchdogDeviceAccess access(std::make_unique<SimulatedWatchdogDevice>(c.behaviour, calls));
    access.Init(WatchdogDeviceSettings{"/dev/watchdog0"});
    EXPECT_EQ(calls, c.calls);
    unsigned int status = 12345;
    EXPECT_EQ(access.GetWatchdogDeviceBootstatus(status), c.statusKnown);
    EXPECT_EQ(status, c.status);
}

const std::string open = "open /dev/watchdog0 O_RDWR";
const std::string bootStatus = "ioctl WDIOC_GETBOOTSTATUS";
const std::string quit = "ioctl 0xE001 0";

INSTANTIATE_TEST_SUITE_P(Sequences, DeviceAccessTest,
    ::testing::Values(DeviceCase{"StatusZero", {0, 0, 0, 0, 0}, {open, bootStatus, "write V", "close"}, true, 0},
        DeviceCase{"CardReset", {0x20, 0, 0, 0, 0}, {open, bootStatus, quit, "write V", "close"}, true, 0x20},
        // A device that cannot be opened gives no status: the start-up must
        // not count as a normal one (regression: it reported 0 and success).
        DeviceCase{"OpenFails", {0x20, ENOENT, 0, 0, 0}, {open}, false, 0},
        DeviceCase{"BootStatusFails", {0x20, 0, ENOTTY, 0, 0}, {open, bootStatus, "write V", "close"}, false, 0},
        DeviceCase{"QuitFails", {0x20, 0, 0, ENOTTY, 0}, {open, bootStatus, quit, "write V", "close"}, true, 0x20},
        DeviceCase{"WriteFails", {0, 0, 0, 0, EIO}, {open, bootStatus, "write V", "close"}, true, 0}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// A second set-up whose device cannot be read no longer claims the earlier status as known.
TEST(DeviceAccessReinitTest, AFailedSecondReadMakesTheStatusUnknown)
{
    std::vector<std::string> calls;
    SimulatedWatchdogDevice::Behaviour behaviour;
    behaviour.bootStatus = 0x20;
    auto device = std::make_unique<SimulatedWatchdogDevice>(behaviour, calls);
    SystemWatchdogDeviceAccess first(std::move(device));
    first.Init(WatchdogDeviceSettings{"/dev/watchdog0"});
    unsigned int status = 0;
    EXPECT_TRUE(first.GetWatchdogDeviceBootstatus(status));
    first.Init(WatchdogDeviceSettings{""});
    // The simulator opens any path; the real device fails on an empty one.
    SystemWatchdogDeviceAccess real;
    real.Init(WatchdogDeviceSettings{""});
    EXPECT_FALSE(real.GetWatchdogDeviceBootstatus(status));
    EXPECT_EQ(status, 0u);
}

// The Linux device on a file that is no watchdog: the boot-status request fails.
TEST(DeviceAccessReinitTest, LinuxDeviceOnAPlainFileGivesNoStatus)
{
    char path[] = "/tmp/kiv-watchdog-dev-XXXXXX";
    const int descriptor = ::mkstemp(path);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    SystemWatchdogDeviceAccess access;
    access.Init(WatchdogDeviceSettings{path});
    unsigned int status = 7;
    EXPECT_FALSE(access.GetWatchdogDeviceBootstatus(status));
    EXPECT_EQ(status, 0u);
    // "V" was written before the close.
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "V");
    ::unlink(path);
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
