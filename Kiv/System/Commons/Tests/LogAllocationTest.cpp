// A log call whose level is not enabled must not touch the heap: it runs in
// task cycles, where allocating is not allowed.
//
// The allocations are counted by replacing the global allocation functions.
// The replacement serves the whole test program, so it counts only on the
// thread that asked for it and only while it asked; otherwise it is plain
// malloc and free.
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogStream.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace
{

thread_local bool countAllocations = false;
thread_local std::size_t allocationCount = 0;

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    if (countAllocations)
    {
        ++allocationCount;
    }
    if (size == 0)
    {
        size = 1;
    }
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    {
        return std::malloc(size);
    }
    void* memory = nullptr;
    return ::posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void* Allocate(std::size_t size, std::size_t alignment)
{
    for (;;)
    {
        if (void* memory = AllocateOrNull(size, alignment))
        {
            return memory;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
        {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept
{
    try
    {
        return Allocate(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace

// clang-format off
void* operator new(std::size_t size) { return Allocate(size, 0); }
void* operator new[](std::size_t size) { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<std::size_t>(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<std::size_t>(alignment)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, static_cast<std::size_t>(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, static_cast<std::size_t>(alignment)); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
// clang-format on

namespace LogAllocationTests
{
class QuietWidget : public Kiv::System::Commons::Diagnostics::Logging::Loggable<QuietWidget>
{
};
} // namespace LogAllocationTests

namespace Kiv::System::Commons::Diagnostics::Logging::Tests
{
namespace
{

// The number of allocations the calling thread makes while running the action.
std::size_t AllocationsOf(const std::function<void()>& action)
{
    allocationCount = 0;
    countAllocations = true;
    action();
    countAllocations = false;
    return allocationCount;
}

class LogAllocationTest : public LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        // Binds the class logger; set explicitly, since it is bound once per process.
        LogAllocationTests::QuietWidget widget;
        LogAllocationTests::QuietWidget::log.SetLogLevel(LogLevel::Info);
        ASSERT_TRUE(Log::rootLogAdapterPtr);
        ASSERT_EQ(LogLevel::Info, Log::rootLogAdapterPtr->GetLogLevel());
    }

    // Arguments made before counting starts; the text is too long for a
    // short-string buffer, so copying it would allocate.
    const std::string name = "conveyor belt drive of station twelve";
    const int count = 42;
    const double pressure = 3.5;
};

TEST_F(LogAllocationTest, ADisabledLogCallAllocatesNothing)
{
    using LogAllocationTests::QuietWidget;
    struct Case
    {
        const char* name;
        std::function<void()> log;
    };
    const Case cases[] = {
        {"class logger, format",
            [this] { LogFormat(QuietWidget::log, LogLevel::Debug, "{0}: {1} items at {2} bar", this->name, this->count, this->pressure); }},
        {"class logger, trace",
            [this] { LogFormat(QuietWidget::log, LogLevel::Trace, "{0} {1}", this->name, this->count); }},
        {"root, format",
            [this] { LogFormat(LogLevel::Debug, "{0}: {1} items at {2} bar", this->name, this->count, this->pressure); }},
        {"class logger, stream",
            [this] { LogStream(QuietWidget::log, LogLevel::Debug) << this->name << ": " << this->count << " items"; }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(0u, AllocationsOf(c.log)) << c.name;
    }
    EXPECT_TRUE(this->recorder->GetEntries().empty());
}

// Shows that the counter sees the allocations of the logging code at all, so
// that the zero above means something.
TEST_F(LogAllocationTest, AnEnabledLogCallIsCounted)
{
    using LogAllocationTests::QuietWidget;
    EXPECT_GT(AllocationsOf([this] { LogFormat(QuietWidget::log, LogLevel::Info, "{0} {1}", this->name, this->count); }), 0u);
    EXPECT_GT(AllocationsOf([this] { LogFormat(LogLevel::Info, "{0} {1}", this->name, this->count); }), 0u);
    EXPECT_EQ(2u, this->recorder->GetEntries().size());
}

} // namespace
} // namespace Kiv::System::Commons::Diagnostics::Logging::Tests
