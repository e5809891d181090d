#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Watchdog::Internal
{

// The records the settings document fills; every user gets its own copy.

struct WatchdogDeviceSettings
{
    Kiv::BasicString<char> deviceName;
};

struct DaemonConfigParameter
{
    Kiv::BasicString<char> name;
    Kiv::BasicString<char> value;
};

struct DaemonSettings
{
    Kiv::BasicString<char> daemonPath;
    Kiv::BasicString<char> daemonStartArgs;
    Kiv::BasicString<char> pidFileDir;
    Kiv::BasicString<char> daemonConfigFile;
    Kiv::BasicString<char> processDirectory = "/proc/";
    std::vector<DaemonConfigParameter> configParameters;

    // Not in the document: the programs the daemon control starts. Tests
    // point them at stand-ins, so that no real daemon is ever started there.
    Kiv::BasicString<char> daemonProgram = "/usr/sbin/watchdog";
    Kiv::BasicString<char> daemonInitScript = "/etc/init.d/watchdog";
    Kiv::BasicString<char> sudoProgram = "/usr/bin/sudo";
    Kiv::BasicString<char> pidofProgram = "/bin/pidof";
    // The host program whose processes are supervised; empty: the program of
    // the calling process (every process of the runtime runs the same host).
    Kiv::BasicString<char> runtimeExecutable;
};

struct ImplizitWatchdogThread
{
    Kiv::BasicString<char> name;
    std::uint8_t priority = 0;
    std::int64_t cycle = 0;
};

struct RebootCounterSettings
{
    Kiv::BasicString<char> fileName;
    // Without the elements the pair is implausible, so the reboot counter
    // takes its defaults.
    std::uint8_t levelReady = 0;
    std::uint8_t levelSafe = 0;
    std::uint32_t resetTimeMinutes = 60;
};

struct SystemWatchdogSettingsPrimary
{
    WatchdogDeviceSettings deviceSettings;
    std::vector<ImplizitWatchdogThread> implizitWatchdogThreads;
    bool implizitWatchdogThreadsEnabled = false;
    DaemonSettings daemonSettings;
    RebootCounterSettings rebootCounterSettings;
    Kiv::BasicString<char> configFile;
};

} // namespace Kiv::System::Watchdog::Internal
