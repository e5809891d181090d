#pragma once

#include <string>
#include <vector>

namespace Kiv::System::Watchdog::Tests
{

// Records the path of every descriptor flushed with fsync while it lives.
// The test program defines fsync itself (FsyncProbe.cpp), which the shared
// libraries resolve to before the C library's, and forwards every call.
class FsyncProbe
{
public:
    FsyncProbe();
    ~FsyncProbe();
    FsyncProbe(const FsyncProbe&) = delete;
    FsyncProbe& operator=(const FsyncProbe&) = delete;

    std::vector<std::string> SyncedPaths() const;
};

} // namespace Kiv::System::Watchdog::Tests
