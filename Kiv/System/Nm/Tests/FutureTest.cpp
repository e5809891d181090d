#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/Internal/Promise.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Internal::Promise;

const std::string NoValueMessage = "Kiv::System::Nm::Future<void>: GetValue() called, but no value has been set!";

struct Flags
{
    bool valid;
    bool hasValue;
    bool hasException;
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Flags& flags)
{
    return os << "{valid " << flags.valid << ", hasValue " << flags.hasValue << ", hasException "
              << flags.hasException << "}";
}

Flags FlagsOf(const FutureBase& future)
{
    return {future.IsValid(), future.HasValue(), future.HasException()};
}

// The three catch clauses with which a queued call hands its failure to the
// future: the carried copy has the static type of the clause that caught it.
template <class T>
void PerformFailing(Promise<T>& promise, const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const ArgumentException& e)
    {
        promise.SetException(e);
    }
    catch (const InvalidOperationException& e)
    {
        promise.SetException(e);
    }
    catch (const Kiv::Exception& e)
    {
        promise.SetException(e);
    }
}

// The dynamic type of the exception that GetValue throws, and its message.
std::pair<std::string, std::string> Rethrown(const FutureBase& future)
{
    try
    {
        future.CheckForValueAndException();
    }
    catch (const Kiv::Exception& e)
    {
        return {typeid(e).name(), e.GetMessage().c_str()};
    }
    return {"", ""};
}

TEST(FutureTest, StatesThroughTheLifecycle)
{
    struct Case
    {
        const char* name;
        std::function<Future<NotificationId>()> make;
        Flags expected;
    };
    const std::vector<Case> cases = {
        {"default constructed", [] { return Future<NotificationId>(); }, {false, false, false}},
        {"created by promise", [] { return Future<NotificationId>::CreateByPromise(); }, {true, false, false}},
        {"promise from default", [] { return Promise<NotificationId>(Future<NotificationId>()).GetFuture(); },
            {true, false, false}},
        {"completed with value",
            [] {
                Promise<NotificationId> promise(Future<NotificationId>{});
                promise.SetValue(NotificationId(7));
                return promise.GetFuture();
            },
            {true, true, false}},
        {"completed with exception",
            [] {
                Promise<NotificationId> promise(Future<NotificationId>{});
                promise.SetException(Kiv::Exception("failed"));
                return promise.GetFuture();
            },
            {true, true, true}},
        {"completed, then cleared with false",
            [] {
                Promise<NotificationId> promise(Future<NotificationId>{});
                promise.SetException(InvalidOperationException("failed"));
                Future<NotificationId> future = promise.GetFuture();
                Promise<NotificationId>::Clear(future, false);
                return future;
            },
            {false, false, false}},
        {"exception, then a new promise on the state",
            [] {
                Future<NotificationId> future = Future<NotificationId>::CreateByPromise();
                future.SetException(Kiv::Exception("failed"));
                Promise<NotificationId> again(future);
                return future;
            },
            {true, false, false}},
        {"invalid future completed directly",
            [] {
                Future<NotificationId> future;
                future.SetValue(NotificationId(1));
                return future;
            },
            {false, true, false}},
    };
    for (const Case& c : cases)
    {
        const Future<NotificationId> future = c.make();
        EXPECT_EQ(c.expected, FlagsOf(future)) << c.name;
        if (!c.expected.hasValue)
        {
            EXPECT_EQ(NoValueMessage, MessageOf([&] { future.GetValue(); })) << c.name;
        }
    }
}

TEST(FutureTest, NoValueMessageNamesFutureVoidForEveryType)
{
    EXPECT_EQ(NoValueMessage, MessageOf([] { Future<void>().GetValue(); }));
    EXPECT_EQ(NoValueMessage, MessageOf([] { Future<NotificationNameId>().GetValue(); }));
    EXPECT_EQ(NoValueMessage, MessageOf([] { Future<NotificationId>::CreateByPromise().GetValue(); }));
}

TEST(FutureTest, ValueReachesEveryCopyMadeBefore)
{
    Future<NotificationNameId> future = Future<NotificationNameId>::CreateByPromise();
    const Future<NotificationNameId> copy = future;
    Promise<NotificationNameId> promise(future);
    const Future<NotificationNameId> fromPromise = promise.GetFuture();
    EXPECT_FALSE(copy.HasValue());

    EXPECT_TRUE(promise.SetValue(NotificationNameId(42)));
    const std::vector<const Future<NotificationNameId>*> all{&future, &copy, &fromPromise};
    for (const Future<NotificationNameId>* f : all)
    {
        EXPECT_TRUE(f->IsValid());
        EXPECT_TRUE(f->HasValue());
        EXPECT_FALSE(f->HasException());
        EXPECT_EQ(NotificationNameId(42), f->GetValue());
    }
}

TEST(FutureTest, VoidFutureCompletes)
{
    Promise<void> promise(Future<void>{});
    const Future<void> future = promise.GetFuture();
    EXPECT_FALSE(future.HasValue());
    EXPECT_TRUE(promise.SetValue());
    EXPECT_TRUE(future.HasValue());
    EXPECT_NO_THROW(future.GetValue());
}

TEST(FutureTest, FailureComesBackAsTheTypeThatCaughtIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        const std::type_info& carried;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"ArgumentOutOfRangeException",
            [] {
                throw Commons::ArgumentOutOfRangeException(
                    Commons::ArgumentOutOfRangeException::defaultMessage, "x", 3);
            },
            typeid(ArgumentException), "Parameter is out of range: 'x' = '3'"},
        {"ArgumentNullException", [] { throw Commons::ArgumentNullException("Parameter '{0}' is null.", "p"); },
            typeid(ArgumentException), "Parameter 'p' is null."},
        {"InvalidOperationException", [] { throw InvalidOperationException("bad state {0}", 1); },
            typeid(InvalidOperationException), "bad state 1"},
        {"NotSupportedException", [] { throw Commons::NotSupportedException("not here"); }, typeid(Kiv::Exception),
            "not here"},
        {"Kiv::Exception", [] { throw Kiv::Exception("root"); }, typeid(Kiv::Exception), "root"},
    };
    for (const Case& c : cases)
    {
        Promise<NotificationId> promise(Future<NotificationId>{});
        const Future<NotificationId> future = promise.GetFuture();
        PerformFailing(promise, c.operation);
        EXPECT_TRUE(future.HasValue()) << c.name;
        EXPECT_TRUE(future.HasException()) << c.name;
        EXPECT_EQ(std::make_pair(std::string(c.carried.name()), c.message), Rethrown(future)) << c.name;
    }
}

TEST(FutureTest, CarriedArgumentOutOfRangeIsNotCaughtAsItself)
{
    Promise<NotificationId> promise(Future<NotificationId>{});
    PerformFailing(promise, [] { throw Commons::ArgumentOutOfRangeException("out {0}", 1); });
    const Future<NotificationId> future = promise.GetFuture();
    bool caughtAsDerived = false;
    bool caughtAsArgument = false;
    try
    {
        future.GetValue();
    }
    catch (const Commons::ArgumentOutOfRangeException&)
    {
        caughtAsDerived = true;
    }
    catch (const ArgumentException&)
    {
        caughtAsArgument = true;
    }
    EXPECT_FALSE(caughtAsDerived);
    EXPECT_TRUE(caughtAsArgument);
}

TEST(FutureTest, MovedFromFutureReadsAsInvalidAndRefusesWrites)
{
    Future<NotificationId> source = Future<NotificationId>::CreateByPromise();
    Future<NotificationId> target = std::move(source);
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(nullptr, source.GetPImpl());
    EXPECT_EQ((Flags{false, false, false}), FlagsOf(source));
    EXPECT_EQ(NoValueMessage, MessageOf([&] { source.GetValue(); }));
    EXPECT_NE("<no exception>", MessageOf([&] { source.SetValue(NotificationId(1)); }));
    source = target;
    EXPECT_TRUE(source.IsValid());
}

// Regression: a completion that arrives after the caller cleared the state for
// its next request must not show as the result of that request.
TEST(FutureTest, LateCompletionOfAnEarlierRequestIsDropped)
{
    Future<NotificationId> shared = Future<NotificationId>::CreateByPromise();
    Promise<NotificationId> first(shared);
    Promise<NotificationId> second(shared); // the caller queues its next request on the same state

    EXPECT_FALSE(first.SetValue(NotificationId(1)));
    EXPECT_FALSE(first.SetException(Kiv::Exception("late")));
    EXPECT_TRUE(shared.IsValid());
    EXPECT_FALSE(shared.HasValue());

    EXPECT_TRUE(second.SetValue(NotificationId(2)));
    EXPECT_EQ(NotificationId(2), shared.GetValue());
}

// Regression: the caller clears the shared state for each new request while the
// performing thread still completes earlier ones on it, and other threads poll
// and drop copies. Nothing may race (ThreadSanitizer), and once a request was
// queued the state shows that request's outcome or pending, never an earlier one.
TEST(FutureTest, ClearWhileAWorkerCompletesIsSafe)
{
    constexpr std::uint64_t Requests = 4000;
    static_assert(Requests % 3 != 0, "the last request completes with a value");
    Future<NotificationId> shared;

    std::mutex queueMutex;
    std::deque<std::pair<std::uint64_t, Promise<NotificationId>>> queue;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> latest{0};

    std::thread worker([&] {
        while (!stop.load())
        {
            std::optional<std::pair<std::uint64_t, Promise<NotificationId>>> item;
            {
                std::lock_guard<std::mutex> guard(queueMutex);
                if (!queue.empty())
                {
                    item.emplace(std::move(queue.front()));
                    queue.pop_front();
                }
            }
            if (!item)
            {
                std::this_thread::yield();
                continue;
            }
            if (item->first % 3 == 0)
            {
                item->second.SetException(InvalidOperationException("failed {0}", item->first));
            }
            else
            {
                item->second.SetValue(NotificationId(item->first));
            }
        }
    });

    std::atomic<std::uint64_t> observerReads{0};
    std::atomic<bool> observerSawImpossible{false};
    std::thread observer([&, copy = shared] {
        while (!stop.load())
        {
            const Future<NotificationId> again = copy; // copies made and dropped on this thread
            if (again.HasValue() && !again.HasException())
            {
                try
                {
                    const std::uint64_t value = again.GetValue().GetValue();
                    if (value == 0 || value % 3 == 0 || value > latest.load())
                    {
                        observerSawImpossible = true;
                    }
                }
                catch (const Kiv::Exception&)
                {
                    // completed again with a failure between the two reads
                }
            }
            ++observerReads;
        }
    });

    std::uint64_t mismatches = 0;
    for (std::uint64_t i = 1; i <= Requests; ++i)
    {
        Promise<NotificationId> promise(shared); // clears on this thread while the worker may complete i - 1
        latest = i;
        {
            std::lock_guard<std::mutex> guard(queueMutex);
            queue.emplace_back(i, std::move(promise));
        }
        if (shared.HasValue())
        {
            if (i % 3 == 0)
            {
                if (MessageOf<InvalidOperationException>([&] { shared.GetValue(); }) != "failed " + std::to_string(i))
                {
                    ++mismatches;
                }
            }
            else if (shared.HasException() || shared.GetValue() != NotificationId(i))
            {
                ++mismatches;
            }
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!shared.HasValue() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
    }
    stop = true;
    worker.join();
    observer.join();

    EXPECT_EQ(0u, mismatches);
    EXPECT_FALSE(observerSawImpossible.load());
    EXPECT_GT(observerReads.load(), 0u);
    ASSERT_TRUE(shared.HasValue());
    EXPECT_EQ(NotificationId(Requests), shared.GetValue());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
