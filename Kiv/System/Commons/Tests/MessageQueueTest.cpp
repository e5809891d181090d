// The inter-process message queue: opening modes, messages and priorities,
// time-outs, and what a receive that got nothing looks like.
#include "Kiv/System/Commons/Ipc/MessageQueue.hpp"

#include <gtest/gtest.h>

#include <mqueue.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using Kiv::System::Commons::Ipc::MessageQueue;
using Kiv::System::Ve::Exceptions::VeException;
using Kiv::System::Ve::Tests::ThrownMessage;
using Kiv::System::Ve::Tests::UniqueIpcName;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using OpenMode = MessageQueue::OpenMode;
using Access = MessageQueue::Access;

// Small queues: every queue counts against the user's message-queue limit,
// which parallel test runs share.
constexpr long capacity = 4;
constexpr long messageSize = 64;

class MessageQueueTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    void TearDown() override
    {
        ::mq_unlink(this->name.c_str());
        VeTest::TearDown();
    }

    std::unique_ptr<MessageQueue> Create(bool blocking = true)
    {
        return std::make_unique<MessageQueue>(this->name, OpenMode::OpenOrCreate, Access::ReadWrite, blocking,
                                              capacity, messageSize);
    }

    const Kiv::String name = UniqueIpcName("queue");
};

TEST_F(MessageQueueTest, HigherPrioritiesComeFirst)
{
    std::unique_ptr<MessageQueue> queue = this->Create();
    for (const unsigned priority : {1u, 5u, 3u})
    {
        const std::string text = "message " + std::to_string(priority);
        EXPECT_EQ(0, queue->Send(text.data(), static_cast<unsigned>(text.size()), priority, milliseconds(0)));
    }
    EXPECT_EQ(3, queue->GetMessageCount());

    for (const unsigned expected : {5u, 3u, 1u})
    {
        char buffer[messageSize] = {};
        unsigned priority = 0;
        const int length = queue->Receive(buffer, sizeof buffer, priority, milliseconds(0));
        EXPECT_EQ("message " + std::to_string(expected), std::string(buffer, static_cast<std::size_t>(length)));
        EXPECT_EQ(expected, priority);
    }
}

TEST_F(MessageQueueTest, ReceiveOnAnEmptyQueueTimesOutAfterItsTimeout)
{
    std::unique_ptr<MessageQueue> queue = this->Create();
    char buffer[messageSize];
    unsigned priority = 0;
    const auto start = Clock::now();
    EXPECT_EQ(0, queue->Receive(buffer, sizeof buffer, priority, milliseconds(100)));
    // The deadline runs on the wall clock; the monotonic clock may differ by
    // the clock's resolution.
    EXPECT_GE(Clock::now() - start, milliseconds(95));
}

TEST_F(MessageQueueTest, TryReceiveTellsAnEmptyMessageFromNoMessage)
{
    std::unique_ptr<MessageQueue> queue = this->Create(false);
    char buffer[messageSize];
    unsigned priority = 0;
    unsigned length = 99;
    EXPECT_FALSE(queue->TryReceive(buffer, sizeof buffer, priority, milliseconds(0), length));
    EXPECT_EQ(99u, length) << "nothing is written without a message";

    queue->Send("", 0, 7, milliseconds(0));
    EXPECT_TRUE(queue->TryReceive(buffer, sizeof buffer, priority, milliseconds(0), length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(7u, priority);
    EXPECT_EQ(0, queue->Receive(buffer, sizeof buffer, priority, milliseconds(0)))
        << "Receive alone cannot tell the two apart";
}

TEST_F(MessageQueueTest, ReceiveBufferSmallerThanTheMessageSizeFails)
{
    std::unique_ptr<MessageQueue> queue = this->Create();
    queue->Send("short", 5, 0, milliseconds(0));
    char buffer[messageSize - 1];
    unsigned priority = 0;
    EXPECT_EQ("Could not receive message. Error " + std::string(std::strerror(EMSGSIZE)) + ".",
              ThrownMessage<VeException>([&] { queue->Receive(buffer, sizeof buffer, priority, milliseconds(0)); }));
}

TEST_F(MessageQueueTest, SendToAFullQueueFailsAfterItsTimeout)
{
    std::unique_ptr<MessageQueue> queue = this->Create();
    for (long i = 0; i < capacity; ++i)
    {
        queue->Send("x", 1, 0, milliseconds(0));
    }
    const auto start = Clock::now();
    EXPECT_EQ("Could not send message. Error " + std::string(std::strerror(ETIMEDOUT)) + ".",
              ThrownMessage<VeException>([&] { queue->Send("x", 1, 0, milliseconds(100)); }));
    EXPECT_GE(Clock::now() - start, milliseconds(95));
}

TEST_F(MessageQueueTest, OpeningModes)
{
    struct Case
    {
        const char* what;
        bool exists;
        std::function<void(const Kiv::String&)> open;
        bool fails;
    };
    const Case cases[] = {
        {"Open of a missing queue", false,
         [](const Kiv::String& n) { MessageQueue(n, OpenMode::Open, Access::ReadOnly, true); }, true},
        {"two-argument open of a missing queue", false, [](const Kiv::String& n) { MessageQueue(n, true); }, true},
        {"CreateNew of an existing queue", true,
         [](const Kiv::String& n) { MessageQueue(n, OpenMode::CreateNew, Access::ReadWrite, true, 2, 16); }, true},
        {"OpenOrCreate of an existing queue", true,
         [](const Kiv::String& n) { MessageQueue(n, OpenMode::OpenOrCreate, Access::WriteOnly, true); }, false},
        {"two-argument open of an existing queue", true, [](const Kiv::String& n) { MessageQueue(n, false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<MessageQueue> existing = c.exists ? this->Create() : nullptr;
        if (c.fails)
        {
            EXPECT_THROW(c.open(this->name), VeException);
        }
        else
        {
            EXPECT_NO_THROW(c.open(this->name));
        }
        if (existing)
        {
            existing->Unlink();
        }
    }
}

TEST_F(MessageQueueTest, AttributesOfAnExistingQueueStay)
{
    std::unique_ptr<MessageQueue> created = this->Create();
    MessageQueue opened(this->name, OpenMode::OpenOrCreate, Access::ReadWrite, false, 2, 16);
    EXPECT_EQ(capacity, opened.GetMaxMessageCount());
    EXPECT_EQ(messageSize, opened.GetMaxMessageSize());
    EXPECT_TRUE(created->IsBlocking());
    EXPECT_FALSE(opened.IsBlocking());
}

TEST_F(MessageQueueTest, LimitsBeyondThirtyTwoBitsAreRefused)
{
    const long tooLarge = static_cast<long>(std::numeric_limits<std::int32_t>::max()) + 1;
    if (tooLarge <= 0)
    {
        GTEST_SKIP() << "long has 32 bits here";
    }
    EXPECT_THROW(MessageQueue(this->name, OpenMode::OpenOrCreate, Access::ReadWrite, true, tooLarge, messageSize),
                 Kiv::System::Commons::ArgumentOutOfRangeException);
    EXPECT_THROW(MessageQueue(this->name, OpenMode::OpenOrCreate, Access::ReadWrite, true, capacity, -tooLarge - 1),
                 Kiv::System::Commons::ArgumentOutOfRangeException);
}

TEST_F(MessageQueueTest, UnlinkedQueueStaysUsableAndItsNameIsFree)
{
    std::unique_ptr<MessageQueue> first = this->Create();
    first->Send("old", 3, 0, milliseconds(0));
    MessageQueue stillOpen(this->name, true);
    first->Unlink();
    first->Unlink(); // a second Unlink does nothing

    std::unique_ptr<MessageQueue> second = this->Create();
    EXPECT_EQ(0, second->GetMessageCount()) << "the name now names a new queue";
    EXPECT_EQ(1, stillOpen.GetMessageCount());
    char buffer[messageSize];
    unsigned priority = 0;
    EXPECT_EQ(3, stillOpen.Receive(buffer, sizeof buffer, priority, milliseconds(0)));
}

} // namespace
