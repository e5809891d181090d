#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GlobalData.hpp"
#include "Kiv/Singleton.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Kiv::Plc::Commons::Tests
{

// A GDS segment of its own per test (the name suffix holds the process id),
// created, initialised and removed again.
class GdsSegmentTest : public ::testing::Test
{
protected:
    using GdsSharedData = Kiv::Plc::Commons::Internal::Gds::GdsSharedData;

    static constexpr std::uint32_t SegmentSize = 4 * 1024 * 1024;

    void SetUp() override
    {
        if (!Singleton<AppDomain>::IsCreated())
        {
            Singleton<AppDomain>::CreateInstance();
            ownsAppDomain = true;
        }
        static std::atomic<int> counter{0};
        GdsSharedData::SetNameSuffix(String("_test") + String(std::to_string(::getpid())) + String("_") +
                                     String(std::to_string(counter++)));
        GdsSharedData::Remove();
        GdsSharedData::CreateInstance(SegmentSize).Initialize();
    }

    void TearDown() override
    {
        GdsSharedData::CloseInstance(true);
        GdsSharedData::SetNameSuffix(String());
        if (ownsAppDomain)
        {
            Singleton<AppDomain>::DisposeInstance();
        }
    }

    static Kiv::Plc::Commons::Internal::Gds::GlobalData& Global()
    {
        return *GdsSharedData::GetInstance().GetGlobalData();
    }

private:
    bool ownsAppDomain = false;
};

// The message of what f throws, or "" when it throws nothing.
inline std::string MessageOf(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().CStr();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

} // namespace Kiv::Plc::Commons::Tests
