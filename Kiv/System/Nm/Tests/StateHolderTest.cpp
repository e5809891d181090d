#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/StateHolder.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::ArgumentNullException;
using Commons::Tests::MessageOf;

namespace
{

// A state whose fields a call reads after it has been running a while, as a
// subscription state does while it sends and logs.
class ProbeState
{
public:
    ProbeState(int generation, std::atomic<int>& destroyed) : generation(generation), destroyed(destroyed)
    {
    }

    virtual ~ProbeState()
    {
        this->generation = -1;
        this->destroyed.fetch_add(1);
    }

    int Work() const
    {
        int sum = 0;
        for (int i = 0; i < 50; ++i)
        {
            sum += this->generation;
        }
        return sum / 50;
    }

    int generation;
    std::atomic<int>& destroyed;
};

class StateHolderTest : public Ve::Tests::VeTest
{
protected:
    std::atomic<int> destroyed{0};
};

} // namespace

// Regression: a caller read the state, released the holder's mutex and called
// the state while a replacement destroyed it (use after free); the pointer a
// caller reads now keeps the old state alive until the caller lets go.
TEST_F(StateHolderTest, ReplacedStateLivesUntilItsLastCallerLetsGo)
{
    StateHolder<ProbeState> holder(std::make_unique<ProbeState>(1, this->destroyed));
    std::shared_ptr<ProbeState> pinned = holder.Get();
    const std::weak_ptr<ProbeState> watch = pinned;

    holder.Replace(std::make_unique<ProbeState>(2, this->destroyed));
    EXPECT_EQ(2, holder.Get()->generation);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(0, this->destroyed.load());
    EXPECT_EQ(1, pinned->Work());

    pinned.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(1, this->destroyed.load());
}

TEST_F(StateHolderTest, UnpinnedStateIsDestroyedByTheReplacementAndTheLastByTheHolder)
{
    {
        StateHolder<ProbeState> holder(std::make_unique<ProbeState>(1, this->destroyed));
        holder.Replace(std::make_unique<ProbeState>(2, this->destroyed));
        EXPECT_EQ(1, this->destroyed.load());
    }
    EXPECT_EQ(2, this->destroyed.load());
}

TEST_F(StateHolderTest, NullStateIsRefused)
{
    EXPECT_EQ("Parameter 'state' is null.",
        MessageOf<ArgumentNullException>([] { StateHolder<ProbeState> holder(nullptr); }));
    StateHolder<ProbeState> holder(std::make_unique<ProbeState>(1, this->destroyed));
    EXPECT_EQ("Parameter 'state' is null.", MessageOf<ArgumentNullException>([&] { holder.Replace(nullptr); }));
    EXPECT_EQ(1, holder.Get()->generation);
}

// Callers work on the state they read while another thread keeps swapping it;
// each call sees one whole, live state (AddressSanitizer and ThreadSanitizer
// watch the rest).
TEST_F(StateHolderTest, CallsRunSafelyWhileTheStateIsSwapped)
{
    StateHolder<ProbeState> holder(std::make_unique<ProbeState>(1, this->destroyed));
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
    {
        callers.emplace_back([&] {
            while (!stop.load())
            {
                const std::shared_ptr<ProbeState> state = holder.Get();
                const int generation = state->generation;
                if (generation <= 0 || state->Work() != generation)
                {
                    torn.fetch_add(1);
                }
            }
        });
    }
    for (int generation = 2; generation < 2000; ++generation)
    {
        holder.Replace(std::make_unique<ProbeState>(generation, this->destroyed));
    }
    stop = true;
    for (std::thread& caller : callers)
    {
        caller.join();
    }
    EXPECT_EQ(0, torn.load());
    EXPECT_EQ(1998, this->destroyed.load());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
