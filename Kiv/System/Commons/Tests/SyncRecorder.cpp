// Records every fsync of the test program while a SyncRecorder lives, and
// hands the call on to the C library. The definition below takes the place of
// the C library's fsync for the whole program (the program exports its
// symbols), so the file service's own calls arrive here.

#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using Entry = Kiv::System::Commons::Io::Tests::SyncRecorder::Entry;

std::atomic<int> recorders{0};
std::mutex entriesMutex;
std::vector<Entry> entries;

void Record(int descriptor)
{
    if (recorders.load() == 0)
    {
        return;
    }
    struct stat status{};
    if (::fstat(descriptor, &status) != 0)
    {
        return;
    }
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
    std::string path = length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : std::string();
    std::lock_guard<std::mutex> guard(entriesMutex);
    entries.push_back(Entry{status.st_dev, status.st_ino, std::move(path)});
}

} // namespace

extern "C" int fsync(int descriptor)
{
    using Fsync = int (*)(int);
    static const Fsync next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    Record(descriptor);
    return next(descriptor);
}

namespace Kiv::System::Commons::Io::Tests
{

SyncRecorder::SyncRecorder()
{
    {
        std::lock_guard<std::mutex> guard(entriesMutex);
        entries.clear();
    }
    recorders.fetch_add(1);
}

SyncRecorder::~SyncRecorder()
{
    recorders.fetch_sub(1);
}

std::vector<SyncRecorder::Entry> SyncRecorder::GetEntriesBelow(const std::filesystem::path& folder) const
{
    const std::string prefix = folder.string() + "/";
    std::vector<Entry> found;
    std::lock_guard<std::mutex> guard(entriesMutex);
    for (const Entry& entry : entries)
    {
        if (entry.path == folder.string() || entry.path.rfind(prefix, 0) == 0)
        {
            found.push_back(entry);
        }
    }
    return found;
}

} // namespace Kiv::System::Commons::Io::Tests
