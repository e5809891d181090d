#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ISharedMemoryService.hpp"
#include "Kiv/System/Ve/Tests/IpcSharedBlock.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Segment = std::unique_ptr<ISharedMemoryService>;

std::string SegmentFile(const Kiv::String& name)
{
    return std::string("/dev/shm") + name.c_str();
}

bool SegmentExists(const Kiv::String& name)
{
    struct stat status{};
    return ::stat(SegmentFile(name).c_str(), &status) == 0;
}

unsigned SegmentMode(const Kiv::String& name)
{
    struct stat status{};
    if (::stat(SegmentFile(name).c_str(), &status) != 0)
    {
        return 0xFFFFFFFFu;
    }
    return status.st_mode & 07777;
}

std::size_t OpenDescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        ++count;
    }
    return count;
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

class SharedMemoryServiceTest : public VeTest
{
protected:
    void TearDown() override
    {
        for (const Kiv::String& name : this->names)
        {
            ::shm_unlink(name.c_str());
        }
        VeTest::TearDown();
    }

    // A fresh name that TearDown removes again.
    Kiv::String NewName()
    {
        this->names.push_back(UniqueIpcName("shm"));
        return this->names.back();
    }

    static Segment Create(const Kiv::String& name, std::uint32_t size)
    {
        return Segment(GetServiceFactory().CreateSharedMemory(name, size, ISharedMemoryService::Create));
    }

    static Segment Open(const Kiv::String& name, std::uint32_t size)
    {
        return Segment(GetServiceFactory().CreateSharedMemory(name, size, ISharedMemoryService::Open));
    }

    static std::uint32_t LiveObjects()
    {
        return GetServiceFactory().GetStatistics().GetNumOfObjectsCreated();
    }

    std::vector<Kiv::String> names;
};

TEST_F(SharedMemoryServiceTest, CreatedSegmentIsSharedWithOpenersInThisAndAnotherProcess)
{
    const Kiv::String name = NewName();
    Segment creator = Create(name, 4096);
    EXPECT_EQ("SharedMemoryService", creator->GetObjectName());
    EXPECT_EQ(ServiceType::SharedMemory, creator->GetServiceType());
    EXPECT_EQ(name, creator->GetSharedMemoryName());
    EXPECT_EQ(4096u, creator->GetSize());

    auto* bytes = static_cast<std::uint8_t*>(creator->GetAddress());
    EXPECT_EQ(0, bytes[0]);
    EXPECT_EQ(0, bytes[4095]);
    bytes[0] = 0x5A;
    bytes[4095] = 0xA5;

    Segment opener = Open(name, 4096);
    auto* seen = static_cast<std::uint8_t*>(opener->GetAddress());
    EXPECT_NE(bytes, seen);
    EXPECT_EQ(0x5A, seen[0]);
    EXPECT_EQ(0xA5, seen[4095]);
    EXPECT_EQ(2u, LiveObjects());

    ChildProcess child([&name] {
        Segment other = Open(name, 4096);
        auto* theirs = static_cast<std::uint8_t*>(other->GetAddress());
        if (theirs[0] != 0x5A || theirs[4095] != 0xA5)
        {
            return 1;
        }
        theirs[100] = 0x42;
        return 0;
    });
    EXPECT_EQ(0, child.Wait());
    EXPECT_EQ(0x42, bytes[100]);
}

TEST_F(SharedMemoryServiceTest, ProcessesMeetThroughAMutexAndConditionInTheSegment)
{
    const Kiv::String name = NewName();
    Segment creator = Create(name, sizeof(IpcSharedBlock));
    auto* block = new (creator->GetAddress()) IpcSharedBlock();
    block->mutex.Init(false);

    block->mutex.Lock();
    ChildProcess child([&name] {
        Segment other = Open(name, sizeof(IpcSharedBlock));
        auto* theirs = static_cast<IpcSharedBlock*>(other->GetAddress());
        theirs->mutex.Lock();
        theirs->counter = 7;
        theirs->condition.NotifyOne();
        theirs->mutex.Unlock();
        return 0;
    });
    bool notified = true;
    while (block->counter == 0 && notified)
    {
        notified = block->condition.WaitFor(block->mutex, 30000);
    }
    block->mutex.Unlock();
    EXPECT_TRUE(notified);
    EXPECT_EQ(7, block->counter);
    EXPECT_EQ(0, child.Wait());
    block->mutex.Destroy();
    block->condition.Destroy();
}

// Regression: segments were created with mode 0666 less the umask, so any
// user could read and change them; they get exactly 0660 now.
TEST_F(SharedMemoryServiceTest, CreatedSegmentHasMode0660WhateverTheUmask)
{
    for (mode_t mask : {00000, 00022, 00027, 00077, 00777})
    {
        SCOPED_TRACE("umask " + Octal(mask));
        const Kiv::String name = NewName();
        {
            UmaskScope scope(mask);
            Segment segment = Create(name, 64);
        }
        EXPECT_EQ(Octal(0660), Octal(SegmentMode(name)));
    }
}

// Regression: creating a segment under the name of a live one truncated it,
// so its users' data read as zeros; the creation fails now and the data stays.
TEST_F(SharedMemoryServiceTest, CreatingOverALiveSegmentFailsAndKeepsItsContent)
{
    const Kiv::String name = NewName();
    Segment live = Create(name, 4096);
    auto* bytes = static_cast<std::uint8_t*>(live->GetAddress());
    bytes[0] = 0x11;
    bytes[4095] = 0x22;

    EXPECT_EQ("Create: Shared Memory <" + std::string(name.c_str()) + "> could not be created: " + ErrorText(EEXIST),
              ThrownMessage<Kiv::Exception>([&] { Create(name, 4096); }));
    EXPECT_EQ(1u, LiveObjects());

    EXPECT_EQ(0x11, bytes[0]);
    EXPECT_EQ(0x22, bytes[4095]);
    Segment opener = Open(name, 4096);
    EXPECT_EQ(0x22, static_cast<std::uint8_t*>(opener->GetAddress())[4095]);
}

// Regression: opening mapped the size the caller asked for without looking at
// the segment, so touching the pages past its end killed the process with
// SIGBUS; a segment smaller than asked for is refused now.
TEST_F(SharedMemoryServiceTest, OpeningChecksTheSegmentsRealSize)
{
    struct Case
    {
        off_t segmentSize;
        std::uint32_t requested;
        bool opens;
    };
    const Case cases[] = {
        {4096, 8192, false},
        {4096, 4097, false},
        // A creator that has not sized its segment yet.
        {0, 16, false},
        {4096, 4096, true},
        {4096, 1024, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("segment " + std::to_string(c.segmentSize) + ", requested " + std::to_string(c.requested));
        const Kiv::String name = NewName();
        const int made = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_LE(0, made);
        ASSERT_EQ(0, ::ftruncate(made, c.segmentSize));
        ::close(made);

        const std::size_t descriptorsBefore = OpenDescriptorCount();
        if (c.opens)
        {
            Segment segment = Open(name, c.requested);
            auto* bytes = static_cast<std::uint8_t*>(segment->GetAddress());
            bytes[c.requested - 1] = 1;
            EXPECT_EQ(1, bytes[c.requested - 1]);
        }
        else
        {
            EXPECT_EQ("Open: Shared Memory <" + std::string(name.c_str()) + "> holds " +
                          std::to_string(c.segmentSize) + " bytes, fewer than the " + std::to_string(c.requested) +
                          " requested.",
                      ThrownMessage<Exceptions::VeException>([&] { Open(name, c.requested); }));
        }
        EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
        EXPECT_EQ(0u, LiveObjects());
    }
}

// Regression: a creation that failed after making the segment left it behind,
// and with exclusive creation that name could never be created again.
TEST_F(SharedMemoryServiceTest, FailedCreationLeavesNoSegmentOrDescriptorBehind)
{
    const Kiv::String name = NewName();
    const std::size_t descriptorsBefore = OpenDescriptorCount();
    EXPECT_EQ("MapMemory: Shared Memory <" + std::string(name.c_str()) + "> could not be mapped: " + ErrorText(EINVAL),
              ThrownMessage<Kiv::Exception>([&] { Create(name, 0); }));
    EXPECT_FALSE(SegmentExists(name));
    EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
    EXPECT_EQ(0u, LiveObjects());

    Segment segment = Create(name, 4096);
    EXPECT_TRUE(SegmentExists(name));
}

TEST_F(SharedMemoryServiceTest, OpeningAMissingSegmentFails)
{
    const Kiv::String name = NewName();
    EXPECT_EQ("Open: Shared Memory <" + std::string(name.c_str()) + "> could not be opened: " + ErrorText(ENOENT),
              ThrownMessage<Kiv::Exception>([&] { Open(name, 4096); }));
    EXPECT_EQ(0u, LiveObjects());
}

// The creator must be able to remove the name before or after closing, and
// the descriptor is closed exactly once whatever the order.
TEST_F(SharedMemoryServiceTest, CloseAndUnlinkInAnyOrderRemoveTheNameAndKeepTheMapping)
{
    struct Case
    {
        const char* steps;
        std::function<void(ISharedMemoryService&)> run;
    };
    const Case cases[] = {
        {"Close, Unlink", [](ISharedMemoryService& s) { s.Close(); s.Unlink(); }},
        {"Unlink, Close", [](ISharedMemoryService& s) { s.Unlink(); s.Close(); }},
        {"Unlink twice, Close twice", [](ISharedMemoryService& s) { s.Unlink(); s.Unlink(); s.Close(); s.Close(); }},
        {"Close twice, Unlink", [](ISharedMemoryService& s) { s.Close(); s.Close(); s.Unlink(); }},
        {"Unlink, then the destructor closes", [](ISharedMemoryService& s) { s.Unlink(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        const Kiv::String name = NewName();
        const std::size_t descriptorsBefore = OpenDescriptorCount();
        std::uint8_t* bytes = nullptr;
        {
            Segment segment = Create(name, 4096);
            bytes = static_cast<std::uint8_t*>(segment->GetAddress());
            bytes[10] = 0x33;
            EXPECT_NO_THROW(c.run(*segment));
            EXPECT_FALSE(SegmentExists(name));
        }
        EXPECT_EQ(descriptorsBefore, OpenDescriptorCount());
        // The mapping outlives the object and its name.
        EXPECT_EQ(0x33, bytes[10]);
        bytes[11] = 0x44;
        EXPECT_EQ(0x44, bytes[11]);
    }
}

TEST_F(SharedMemoryServiceTest, CreateAfterUnlinkMakesANewSegment)
{
    const Kiv::String name = NewName();
    Segment first = Create(name, 4096);
    auto* oldBytes = static_cast<std::uint8_t*>(first->GetAddress());
    oldBytes[0] = 0x77;
    first->Unlink();

    Segment second = Create(name, 4096);
    auto* newBytes = static_cast<std::uint8_t*>(second->GetAddress());
    EXPECT_EQ(0, newBytes[0]);
    newBytes[0] = 0x99;
    EXPECT_EQ(0x77, oldBytes[0]);
}

} // namespace
} // namespace Kiv::System::Ve::Tests
