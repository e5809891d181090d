// The named shared-memory segment with its allocator: opening or creating,
// what another process finds in it, and the access rights of a created one.
#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <chrono>
#include <cstdint>
#include <string>

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"

namespace
{

using Kiv::System::Commons::Ipc::SharedMemory;
using Kiv::System::Ve::Tests::ChildProcess;
using Kiv::System::Ve::Tests::Octal;
using Kiv::System::Ve::Tests::UmaskScope;
using Kiv::System::Ve::Tests::UniqueIpcName;

// A typed shared-data segment as the other subsystems derive them, with one
// named number in it.
class NumberSegment : public SharedMemory
{
public:
    NumberSegment(const std::string& name, std::uint32_t size) : SharedMemory(name.c_str(), size) {}

    std::int64_t& Number()
    {
        return *this->GetSegmentManager()->find_or_construct<std::int64_t>("number")(0);
    }

    std::size_t Size()
    {
        return this->GetSegment().get_size();
    }
};

class IpcSharedMemoryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Removing the segment is the derived classes' duty, here the test's.
        boost::interprocess::shared_memory_object::remove(this->name.c_str());
    }

    // "/dev/shm" + name: -1 when there is no such segment.
    static int ModeOf(const std::string& name)
    {
        struct stat status
        {
        };
        if (::stat(("/dev/shm" + name).c_str(), &status) != 0)
        {
            return -1;
        }
        return static_cast<int>(status.st_mode & 07777);
    }

    const std::string name = UniqueIpcName("segment").c_str();
};

// Pins the fault of segments created 0666: any local user could rewrite the
// processes' shared data or hold the mutexes of the events in it.
TEST_F(IpcSharedMemoryTest, CreatedSegmentIsOwnerAndGroupOnlyWhateverTheUmask)
{
    for (const mode_t mask : {0000, 0022, 0077})
    {
        SCOPED_TRACE("umask " + Octal(mask));
        {
            UmaskScope scope(mask);
            NumberSegment segment(this->name, 65536);
        }
        EXPECT_EQ(Octal(0660), Octal(static_cast<unsigned>(ModeOf(this->name))));
        boost::interprocess::shared_memory_object::remove(this->name.c_str());
    }
}

TEST_F(IpcSharedMemoryTest, SecondOpenerIgnoresItsSizeAndSeesTheCreatorsData)
{
    NumberSegment creator(this->name, 65536);
    creator.Number() = 4711;

    // Another process, with another size, maps the creator's segment.
    ChildProcess child([this] {
        NumberSegment opener(this->name, 4096);
        if (opener.Size() != 65536 || opener.Number() != 4711)
        {
            return 1;
        }
        opener.Number() = 815;
        return 0;
    });
    ASSERT_TRUE(child.IsStarted());
    EXPECT_EQ(0, child.Wait());
    EXPECT_EQ(815, creator.Number());
}

TEST_F(IpcSharedMemoryTest, NameWithoutLeadingSlashAddressesTheSameSegment)
{
    NumberSegment withSlash(this->name, 65536);
    withSlash.Number() = 42;
    NumberSegment withoutSlash(this->name.substr(1), 4096);
    EXPECT_EQ(42, withoutSlash.Number());
}

TEST_F(IpcSharedMemoryTest, SegmentAndContentOutliveTheObject)
{
    {
        NumberSegment first(this->name, 65536);
        first.Number() = 99;
    }
    EXPECT_NE(-1, ModeOf(this->name)) << "the segment must stay under /dev/shm";
    NumberSegment again(this->name, 4096);
    EXPECT_EQ(99, again.Number());
    EXPECT_EQ(65536u, again.Size());
}

TEST_F(IpcSharedMemoryTest, RefusedSegmentsThrowAndLeaveNothing)
{
    struct Case
    {
        const char* what;
        std::string name;
        std::uint32_t size;
    };
    const Case cases[] = {
        {"too small for the library's header", this->name, 16},
        {"a name the system refuses", this->name + "/inner", 65536},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(NumberSegment(c.name, c.size), boost::interprocess::interprocess_exception);
        EXPECT_EQ(-1, ModeOf(this->name));
    }
}

// Pins that opening a segment whose creator died while setting it up (sized
// or not, its header never marked ready) fails after the limit instead of
// waiting for ever.
TEST_F(IpcSharedMemoryTest, ASegmentLeftHalfSetUpFailsToOpenAfterTheLimit)
{
    struct Case
    {
        const char* what;
        off_t size;
        std::uint32_t state; // the library's header word: 0 not set up, 1 setting up
    };
    const Case cases[] = {
        {"created, never sized", 0, 0},
        {"sized, never set up", 65536, 0},
        {"died while setting up", 65536, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int descriptor = ::shm_open(this->name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(descriptor, 0);
        if (c.size > 0)
        {
            ASSERT_EQ(0, ::ftruncate(descriptor, c.size));
            ASSERT_EQ(static_cast<ssize_t>(sizeof c.state), ::pwrite(descriptor, &c.state, sizeof c.state, 0));
        }
        ::close(descriptor);

        const auto begin = std::chrono::steady_clock::now();
        try
        {
            SharedMemory opened(this->name.c_str(), 65536, std::chrono::milliseconds(200));
            ADD_FAILURE() << "a segment that was never set up was opened";
        }
        catch (const boost::interprocess::interprocess_exception& e)
        {
            EXPECT_EQ(boost::interprocess::timeout_when_waiting_error, e.get_error_code());
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
        boost::interprocess::shared_memory_object::remove(this->name.c_str());
    }
}

TEST_F(IpcSharedMemoryTest, NullNameIsAnArgumentError)
{
    EXPECT_THROW(SharedMemory(nullptr, 65536), Kiv::System::Commons::ArgumentNullException);
}

} // namespace
