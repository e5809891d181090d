#include "Kiv/System/Commons/Runtime/StackTrace.hpp"

#include "Kiv/RuntimeTypeInfo.hpp"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>

namespace Kiv::System::Commons::Runtime
{

namespace
{

std::int32_t ClampSkipCount(std::int32_t framesToSkip)
{
    return std::clamp(framesToSkip, 0, StackTrace::MaxAddresses);
}

struct FreeDeleter
{
    void operator()(char** texts) const noexcept { std::free(texts); }
};

} // namespace

std::unique_ptr<StackTrace::Capture> StackTrace::CopyOf(const std::unique_ptr<Capture>& source)
{
    if (source == nullptr)
    {
        return nullptr;
    }
    auto copy = std::make_unique<Capture>();
    copy->addresses = source->addresses;
    copy->count = source->count;
    return copy;
}

StackTrace::StackTrace(const StackTrace& other) : capture(CopyOf(other.capture)) {}

StackTrace::StackTrace(StackTrace&& other) : capture(CopyOf(other.capture)) {}

StackTrace& StackTrace::operator=(const StackTrace& other)
{
    if (this != &other)
    {
        this->capture = CopyOf(other.capture);
    }
    return *this;
}

const StackTrace::Frames& StackTrace::GetFrames() const
{
    static const Frames none;
    if (this->capture == nullptr)
    {
        return none;
    }
    Capture& taken = *this->capture;
    std::call_once(taken.resolved, [&taken] {
        if (taken.count == 0)
        {
            return;
        }
        const std::unique_ptr<char*, FreeDeleter> texts(::backtrace_symbols(taken.addresses.data(), taken.count));
        if (texts == nullptr)
        {
            throw std::bad_alloc();
        }
        Frames names;
        names.reserve(static_cast<std::size_t>(taken.count));
        for (int i = 0; i < taken.count; ++i)
        {
            const auto index = static_cast<std::size_t>(i);
            Dl_info info{};
            if (::dladdr(taken.addresses[index], &info) == 0)
            {
                break;
            }
            String name = RuntimeTypeInfo::DemangleSymbol(info.dli_sname);
            if (name.IsEmpty())
            {
                // A plain C function, or an address without a symbol.
                name = texts.get()[index] != nullptr ? String(texts.get()[index]) : String();
            }
            names.push_back(std::move(name));
        }
        taken.frames = std::move(names);
    });
    return taken.frames;
}

[[gnu::noinline]] StackTrace StackTrace::GetCurrent(std::int32_t framesToSkip)
{
    StackTrace result;
    result.Create(ClampSkipCount(framesToSkip) + 1);
    KeepFrame();
    return result;
}

[[gnu::noinline]] void StackTrace::Create(std::int32_t framesToSkip)
{
    CreateLinux(ClampSkipCount(framesToSkip) + 1);
    KeepFrame();
}

[[gnu::noinline]] void StackTrace::CreateLinux(std::int32_t framesToSkip)
{
    framesToSkip = ClampSkipCount(framesToSkip);

    // Room beyond MaxAddresses for the frames that a sanitizer's interceptor of
    // backtrace() puts in front of ours.
    std::array<void*, 2 * MaxAddresses> addresses{};
    const int count = ::backtrace(addresses.data(), static_cast<int>(addresses.size()));

    // Find our caller's frame by its return address instead of assuming that
    // backtrace() reports our own frame first.
    const void* const returnAddress = __builtin_return_address(0);
    int callerIndex = 1;
    for (int i = 0; i < std::min(count, MaxAddresses); ++i)
    {
        if (addresses[static_cast<std::size_t>(i)] == returnAddress)
        {
            callerIndex = i;
            break;
        }
    }

    // Our caller asked for the trace and is not listed; each skipped frame drops
    // the next one outwards.
    const int first = callerIndex + 1 + framesToSkip;
    const int maxFrames = MaxAddresses - 1 - framesToSkip;
    std::unique_ptr<Capture> made;
    if (first < count && maxFrames > 0)
    {
        const int end = std::min(count, first + maxFrames);
        made = std::make_unique<Capture>();
        made->count = end - first;
        std::copy(addresses.begin() + first, addresses.begin() + end, made->addresses.begin());
    }
    capture = std::move(made);
}

} // namespace Kiv::System::Commons::Runtime
