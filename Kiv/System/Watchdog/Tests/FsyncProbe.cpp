#include "Kiv/System/Watchdog/Tests/FsyncProbe.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace
{

std::mutex probeMutex;
std::atomic<bool> recording{false};
std::vector<std::string> synced;

std::string PathOf(int descriptor)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

extern "C" int fsync(int descriptor)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (recording)
    {
        std::lock_guard<std::mutex> lock(probeMutex);
        synced.push_back(PathOf(descriptor));
    }
    return real(descriptor);
}

namespace Kiv::System::Watchdog::Tests
{

FsyncProbe::FsyncProbe()
{
    std::lock_guard<std::mutex> lock(probeMutex);
    synced.clear();
    recording = true;
}

FsyncProbe::~FsyncProbe()
{
    recording = false;
}

std::vector<std::string> FsyncProbe::SyncedPaths() const
{
    std::lock_guard<std::mutex> lock(probeMutex);
    return synced;
}

} // namespace Kiv::System::Watchdog::Tests
