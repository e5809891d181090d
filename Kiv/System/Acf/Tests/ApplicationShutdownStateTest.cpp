#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace Kiv::System::Acf::Internal::Tests
{
namespace
{

TEST(ApplicationShutdownStateTest, ARequestBeforeTheWaitIsKept)
{
    ApplicationShutdownState state;
    state.CreateShutdownEvent();
    EXPECT_FALSE(state.IsShutdownRequested());
    EXPECT_FALSE(state.IsRestartRequested());
    state.RequestShutdown(false);
    EXPECT_EQ(0, state.Run());
    EXPECT_TRUE(state.IsShutdownRequested());
}

TEST(ApplicationShutdownStateTest, ARequestFromAnotherThreadEndsTheWait)
{
    ApplicationShutdownState state;
    state.CreateShutdownEvent();
    auto run = std::async(std::launch::async, [&] { return state.Run(); });
    state.RequestShutdown(true);
    ASSERT_EQ(std::future_status::ready, run.wait_for(std::chrono::seconds(30)));
    EXPECT_EQ(0, run.get());
    EXPECT_TRUE(state.IsRestartRequested());
}

TEST(ApplicationShutdownStateTest, TheLastRequestDecidesAndTheFlagsOutliveTheEvent)
{
    ApplicationShutdownState state;
    state.RequestShutdown(true);
    state.RequestShutdown(false);
    EXPECT_FALSE(state.IsRestartRequested());
    state.RequestShutdown(true);
    state.ReleaseShutdownEvent();
    EXPECT_TRUE(state.IsRestartRequested());
    EXPECT_TRUE(state.IsShutdownRequested());
    // Nobody waits any more; a late request only stores the flags.
    state.RequestShutdown(true);
    EXPECT_TRUE(state.IsRestartRequested());
    // A wait after the release still returns: the flag is set.
    state.WaitForShutdown();
}

} // namespace
} // namespace Kiv::System::Acf::Internal::Tests
