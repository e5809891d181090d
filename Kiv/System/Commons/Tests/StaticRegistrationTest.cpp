// What the core library sets up at load time and shares with every library
// of the process.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"
#include "Kiv/System/Commons/Tests/RuntimeProbes/LoggerProbe.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::System::Commons::Tests
{
namespace
{

using Diagnostics::Logging::LogLevel;
using Runtime::SharedLibrary;
using Runtime::Tests::ProbeLibraryPath;

class StaticRegistrationTest : public Ve::Tests::VeTest
{
};

template <class Function>
Function Find(const SharedLibrary& library, const char* name)
{
    void* address = library.GetFunctionAddress(name);
    EXPECT_NE(nullptr, address) << name;
    return reinterpret_cast<Function>(address);
}

TEST_F(StaticRegistrationTest, TwoLibrariesShareOneClassLoggerAndOneEmptyString)
{
    SharedLibrary first;
    SharedLibrary second;
    first.Load(ProbeLibraryPath("Kiv.System.Commons.Tests.LoggerProbeA"));
    second.Load(ProbeLibraryPath("Kiv.System.Commons.Tests.LoggerProbeB"));
    ASSERT_STREQ("A", Find<decltype(&KivLoggerProbeLibraryName)>(first, "KivLoggerProbeLibraryName")());
    ASSERT_STREQ("B", Find<decltype(&KivLoggerProbeLibraryName)>(second, "KivLoggerProbeLibraryName")());

    const auto loggerOf = [](const SharedLibrary& library) {
        return Find<decltype(&KivLoggerProbeClassLogger)>(library, "KivLoggerProbeClassLogger")();
    };
    EXPECT_EQ(loggerOf(first), loggerOf(second));

    // Unbound, the logger reads Info; a level set through one library is the
    // level the other reads.
    const auto levelOf = [](const SharedLibrary& library) {
        return Find<decltype(&KivLoggerProbeGetLevel)>(library, "KivLoggerProbeGetLevel")();
    };
    const auto* logger = static_cast<const Diagnostics::Logging::Internal::LogAdapter*>(loggerOf(first));
    EXPECT_FALSE(logger->IsInitialized());
    EXPECT_EQ("", logger->GetLoggerName()) << "no underlying logger before binding";
    EXPECT_EQ(static_cast<int>(LogLevel::Info), levelOf(second));
    Find<decltype(&KivLoggerProbeSetLevel)>(first, "KivLoggerProbeSetLevel")(static_cast<int>(LogLevel::Trace));
    EXPECT_EQ(static_cast<int>(LogLevel::Trace), levelOf(second));

    const auto emptyOf = [](const SharedLibrary& library) {
        return Find<decltype(&KivLoggerProbeEmptyString)>(library, "KivLoggerProbeEmptyString")();
    };
    EXPECT_EQ(static_cast<const void*>(&String::Empty), emptyOf(first));
    EXPECT_EQ(static_cast<const void*>(&String::Empty), emptyOf(second));
}

} // namespace
} // namespace Kiv::System::Commons::Tests
