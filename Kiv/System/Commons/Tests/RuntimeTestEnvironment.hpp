#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Kiv::System::Commons::Runtime::Tests
{

// The test-only child program of the runtime tests.
inline const String ProcessProbe(KIV_COMMONS_TEST_PROCESS_PROBE);

// The file of a test-only library, found where the framework's libraries lie.
inline String ProbeLibraryPath(const std::string& targetName)
{
    return Io::Path::Combine(SharedLibrary::GetKivLibrariesDirectory(), String("lib" + targetName + ".so"));
}

// The message of the Kiv::Exception that the action raises; empty when it
// raises none.
inline std::string Failure(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    return std::string();
}

// An application domain (unless the program has one) and the core library's
// start-up as a process makes it (Environment::Setup: the service factory and
// the registry); Environment::Dispose at the end, after checking that the
// test left no service object alive.
class EnvironmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        Environment::Setup();
    }

    void TearDown() override
    {
        if (Ve::Internal::ServiceFactory::IsCreated())
        {
            EXPECT_EQ(0u, Ve::Internal::ServiceFactory::GetInstance().GetStatistics().GetNumOfObjectsCreated())
                << "the test left service objects alive";
        }
        Environment::Dispose();
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        }
    }

private:
    bool ownsAppDomain = false;
};

} // namespace Kiv::System::Commons::Runtime::Tests
