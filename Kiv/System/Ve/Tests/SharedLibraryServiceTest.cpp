#include <gtest/gtest.h>

#include <elf.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ISharedLibraryService.hpp"
#include "Kiv/System/Ve/Internal/Linux/LockedMemorySegment.hpp"
#include "Kiv/System/Ve/Internal/Linux/SharedLibraryService.hpp"
#include "Kiv/System/Ve/Internal/SharedLibraryServiceBase.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::SharedLibraryServiceBase;
using Internal::Linux::LockedMemorySegment;
using Internal::Linux::SharedLibraryService;

const std::string Library = KIV_VE_TEST_SEGMENT_PROBE;
constexpr const char* ExportedFunction = "KivSegmentProbeAnswer";

// The process's locked memory in kB, as the kernel counts it.
long LockedKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmLck:", 0) == 0)
        {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Whether this process may lock the given number of kB.
bool CanLock(long kilobytes)
{
    rlimit limit{};
    return geteuid() == 0 ||
           (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 &&
            (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur / 1024 >= static_cast<rlim_t>(kilobytes)));
}

// Whether locking shows in the count: the sanitizers' runtimes turn mlock
// into a call that does nothing.
bool LockingIsObservable()
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
    {
        return false;
    }
    const long before = LockedKilobytes();
    mlock(memory, page);
    const bool observed = LockedKilobytes() > before;
    munlock(memory, page);
    munmap(memory, page);
    return observed;
}

// The number of loadable segments in the library file, read from its own
// program headers.
std::size_t LoadableSegmentsInFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    file.read(reinterpret_cast<char*>(&header), sizeof header);
    std::size_t count = 0;
    for (std::uint16_t i = 0; i < header.e_phnum; ++i)
    {
        Elf64_Phdr program{};
        file.seekg(static_cast<std::streamoff>(header.e_phoff + i * header.e_phentsize));
        file.read(reinterpret_cast<char*>(&program), sizeof program);
        count += program.p_type == PT_LOAD ? 1 : 0;
    }
    return count;
}

class SharedLibraryServiceTest : public VeTest
{
protected:
    std::unique_ptr<SharedLibraryService> Create()
    {
        return std::unique_ptr<SharedLibraryService>(
            dynamic_cast<SharedLibraryService*>(GetServiceFactory().CreateSharedLibrary()));
    }
};

TEST_F(SharedLibraryServiceTest, IsRegisteredAsSharedLibrary)
{
    auto library = Create();
    EXPECT_EQ("SharedLibraryService", library->GetObjectName().GetStdString());
    EXPECT_EQ(ServiceType::SharedLibrary, library->GetServiceType());
}

TEST_F(SharedLibraryServiceTest, FunctionsAreFoundOnlyWhileALibraryIsLoaded)
{
    auto library = Create();
    EXPECT_EQ(nullptr, library->GetFunctionAddress(ExportedFunction));
    library->Load(Library);
    void* address = library->GetFunctionAddress(ExportedFunction);
    ASSERT_NE(nullptr, address);
    EXPECT_EQ(42, reinterpret_cast<int (*)()>(address)());
    EXPECT_EQ(nullptr, library->GetFunctionAddress("NoSuchFunction"));
    library->Unload();
    EXPECT_EQ(nullptr, library->GetFunctionAddress(ExportedFunction));
    library->Unload();
}

TEST_F(SharedLibraryServiceTest, BackslashesCountAsSlashes)
{
    std::string backslashed = Library;
    for (char& c : backslashed)
    {
        c = c == '/' ? '\\' : c;
    }
    auto withSlashes = Create();
    auto withBackslashes = Create();
    withSlashes->Load(Library);
    withBackslashes->Load(backslashed);
    EXPECT_EQ(withSlashes->GetFunctionAddress(ExportedFunction),
              withBackslashes->GetFunctionAddress(ExportedFunction));
}

TEST_F(SharedLibraryServiceTest, AFailedLoadNamesThePathAndTheLoadersReason)
{
    auto library = Create();
    try
    {
        library->Load("\\no\\such\\libMissing.so");
        FAIL() << "loaded a missing library";
    }
    catch (const Exceptions::VeException& e)
    {
        const std::string message = e.GetMessage().GetStdString();
        const std::string head = "Loading of the shared library '/no/such/libMissing.so' failed with error '";
        EXPECT_EQ(head, message.substr(0, head.size()));
        EXPECT_NE(std::string::npos, message.find("No such file or directory", head.size())) << message;
        EXPECT_EQ('\'', message.back());
        EXPECT_EQ(256, e.GetTypeCodeInternal());
    }
}

// Pins that a failing second load keeps the first library held, so that
// Unload still closes it and unlocks its segments.
TEST_F(SharedLibraryServiceTest, AFailedLoadKeepsTheLibraryLoadedBefore)
{
    auto library = Create();
    library->Load(Library);
    const std::size_t segments = library->GetLockedSegments().size();
    EXPECT_THROW(library->Load("/no/such/libMissing.so"), Exceptions::VeException);
    EXPECT_NE(nullptr, library->GetFunctionAddress(ExportedFunction));
    EXPECT_EQ(segments, library->GetLockedSegments().size());
    library->Unload();
    EXPECT_TRUE(library->GetLockedSegments().empty());
}

TEST_F(SharedLibraryServiceTest, EveryLoadableSegmentIsLockedUntilUnload)
{
    const std::size_t expected = LoadableSegmentsInFile(Library);
    ASSERT_GE(expected, 2u);
    auto library = Create();
    library->Load(Library);
    EXPECT_EQ(expected, library->GetLockedSegments().size());
    library->Unload();
    EXPECT_TRUE(library->GetLockedSegments().empty());

    if (!CanLock(1024) || !LockingIsObservable())
    {
        GTEST_SKIP() << "locking cannot be observed here (lock limit, or a sanitizer's mlock)";
    }
    const long before = LockedKilobytes();
    library->Load(Library);
    // The probe's data alone spans 256 kB.
    EXPECT_GE(LockedKilobytes(), before + 256);
    library->Unload();
    EXPECT_TRUE(library->GetLockedSegments().empty());
    EXPECT_EQ(before, LockedKilobytes());
}

TEST_F(SharedLibraryServiceTest, TheVeLibraryPathNamesItsFile)
{
    const std::string path = SharedLibraryServiceBase::GetPathOfVeLibrary().GetStdString();
    EXPECT_TRUE(path.ends_with("/libKiv.System.Ve.so")) << path;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

class LockedMemorySegmentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!CanLock(64) || !LockingIsObservable())
        {
            GTEST_SKIP() << "locking cannot be observed here (lock limit, or a sanitizer's mlock)";
        }
        this->page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        this->memory = static_cast<char*>(
            mmap(nullptr, 4 * this->page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(MAP_FAILED, static_cast<void*>(this->memory));
        this->before = LockedKilobytes();
    }
    void TearDown() override
    {
        if (this->memory != nullptr)
        {
            munmap(this->memory, 4 * this->page);
        }
    }

    // Pages locked since the test began.
    long LockedPages() const
    {
        return (LockedKilobytes() - this->before) * 1024 / static_cast<long>(this->page);
    }
    LockedMemorySegment Pages(std::size_t first, std::size_t count) const
    {
        return LockedMemorySegment(this->memory + first * this->page, static_cast<std::uint32_t>(count * this->page));
    }

    std::size_t page = 0;
    char* memory = nullptr;
    long before = 0;
};

TEST_F(LockedMemorySegmentTest, ARangeIsLockedWhileHeldAndMovesWithoutUnlocking)
{
    {
        LockedMemorySegment first = Pages(0, 2);
        EXPECT_EQ(2, LockedPages());
        LockedMemorySegment moved(std::move(first));
        EXPECT_EQ(nullptr, first.GetAddress());
        EXPECT_EQ(0u, first.GetLength());
        EXPECT_EQ(2, LockedPages());
    }
    EXPECT_EQ(0, LockedPages());
}

TEST_F(LockedMemorySegmentTest, AssigningUnlocksOnlyPagesTheNewRangeDoesNotCover)
{
    struct Case
    {
        const char* name;
        std::size_t heldFirst, heldCount, takenFirst, takenCount;
        long lockedAfter;
    };
    const Case cases[] = {
        {"apart", 3, 1, 0, 2, 2},
        {"overlapping", 1, 2, 0, 2, 2},
        {"same range", 0, 2, 0, 2, 2},
        {"inside", 0, 4, 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            LockedMemorySegment held = Pages(c.heldFirst, c.heldCount);
            LockedMemorySegment taken = Pages(c.takenFirst, c.takenCount);
            held = std::move(taken);
            EXPECT_EQ(c.lockedAfter, LockedPages());
            EXPECT_EQ(this->memory + c.takenFirst * this->page, held.GetAddress());
            EXPECT_EQ(nullptr, taken.GetAddress());
        }
        EXPECT_EQ(0, LockedPages());
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
