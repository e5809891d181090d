#include <gtest/gtest.h>

#include <fcntl.h>
#include <mqueue.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IMessageQueueService.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using namespace std::chrono_literals;
using Queue = std::unique_ptr<IMessageQueueService>;
using OpenMode = IMessageQueueService::OpenMode;
using Access = IMessageQueueService::Access;

// Small queues: every queue counts against the user's message-queue limit,
// which parallel test runs share.
constexpr std::int32_t Capacity = 4;
constexpr std::int32_t MessageSize = 64;

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// The mode of a queue as the system reports it, or a text saying why not.
std::string QueueMode(const Kiv::String& name)
{
    const mqd_t queue = ::mq_open(name.c_str(), O_RDONLY);
    if (queue == static_cast<mqd_t>(-1))
    {
        return "<cannot open: " + ErrorText(errno) + ">";
    }
    struct stat status{};
    const int result = ::fstat(queue, &status);
    ::mq_close(queue);
    return result == 0 ? Octal(status.st_mode & 07777) : "<cannot stat>";
}

bool QueueExists(const Kiv::String& name)
{
    const mqd_t queue = ::mq_open(name.c_str(), O_RDONLY);
    if (queue == static_cast<mqd_t>(-1))
    {
        return false;
    }
    ::mq_close(queue);
    return true;
}

const std::uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

class MessageQueueServiceTest : public VeTest
{
protected:
    void TearDown() override
    {
        for (const Kiv::String& name : this->names)
        {
            ::mq_unlink(name.c_str());
        }
        VeTest::TearDown();
    }

    Kiv::String NewName()
    {
        this->names.push_back(UniqueIpcName("mq"));
        return this->names.back();
    }

    static Queue Make(const Kiv::String& name, OpenMode mode, Access access, bool blocking,
                      std::int32_t capacity = Capacity, std::int32_t messageSize = MessageSize)
    {
        return Queue(GetServiceFactory().CreateMessageQueue(name, mode, access, blocking, capacity, messageSize));
    }

    static Queue OpenExisting(const Kiv::String& name, bool blocking)
    {
        return Queue(GetServiceFactory().CreateMessageQueue(name, blocking));
    }

    static std::uint32_t LiveObjects()
    {
        return GetServiceFactory().GetStatistics().GetNumOfObjectsCreated();
    }

    static void Send(IMessageQueueService& queue, const std::string& text, std::uint32_t priority,
                     std::uint32_t timeoutMs = 0)
    {
        queue.Send(Bytes(text), static_cast<std::uint32_t>(text.size()), priority, timeoutMs);
    }

    std::vector<Kiv::String> names;
};

TEST_F(MessageQueueServiceTest, CreatedQueueHasTheRequestedAttributes)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, true);
    EXPECT_EQ("MessageQueueService", queue->GetObjectName());
    EXPECT_EQ(ServiceType::MessageQueue, queue->GetServiceType());
    EXPECT_TRUE(queue->IsBlocking());
    EXPECT_EQ(Capacity, queue->GetMaxMessageCount());
    EXPECT_EQ(MessageSize, queue->GetMaxMessageSize());
    EXPECT_EQ(0, queue->GetMessageCount());
    Send(*queue, "one", 0);
    Send(*queue, "two", 0);
    EXPECT_EQ(2, queue->GetMessageCount());

    Queue nonBlocking = Make(name, OpenMode::OpenExisting, Access::ReadOnly, false);
    EXPECT_FALSE(nonBlocking->IsBlocking());
}

TEST_F(MessageQueueServiceTest, HigherPrioritiesAreReceivedFirst)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, true);
    Send(*queue, "one", 1);
    Send(*queue, "five", 5);
    Send(*queue, "three", 3);
    Send(*queue, "another five", 5);

    struct Expected
    {
        std::string text;
        std::uint32_t priority;
    };
    const Expected order[] = {{"five", 5}, {"another five", 5}, {"three", 3}, {"one", 1}};
    for (const Expected& expected : order)
    {
        std::uint8_t buffer[MessageSize] = {};
        std::uint32_t priority = 99;
        const std::int32_t length = queue->Receive(buffer, sizeof buffer, priority, 0);
        EXPECT_EQ(expected.text, std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(length)));
        EXPECT_EQ(expected.priority, priority);
    }
}

TEST_F(MessageQueueServiceTest, TimedReceiveOnAnEmptyQueueReturnsAfterItsTimeout)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, true);
    std::uint8_t buffer[MessageSize];
    std::uint32_t priority = 99;

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, queue->Receive(buffer, sizeof buffer, priority, 200));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 200ms);
    EXPECT_LT(elapsed, 20s);

    std::uint32_t length = 99;
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue->TryReceive(buffer, sizeof buffer, priority, 200, length));
    elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 200ms);
    EXPECT_LT(elapsed, 20s);
    EXPECT_EQ(99u, length);
    EXPECT_EQ(99u, priority);
}

// Regression: Receive returned 0 both for an expired timeout and for an empty
// message, so a caller could not tell whether a message came.
TEST_F(MessageQueueServiceTest, TryReceiveTellsAnEmptyMessageFromNoMessage)
{
    struct Case
    {
        const char* what;
        bool blocking;
        std::uint32_t timeoutMs;
    };
    const Case cases[] = {
        {"blocking queue with a timeout", true, 50},
        {"non-blocking queue without a timeout", false, 0},
        {"non-blocking queue with a timeout", false, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Kiv::String name = NewName();
        Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, c.blocking);
        std::uint8_t buffer[MessageSize];
        std::uint32_t priority = 0;
        std::uint32_t length = 99;

        EXPECT_EQ(0, queue->Receive(buffer, sizeof buffer, priority, c.timeoutMs));
        EXPECT_FALSE(queue->TryReceive(buffer, sizeof buffer, priority, c.timeoutMs, length));

        Send(*queue, "", 7);
        EXPECT_TRUE(queue->TryReceive(buffer, sizeof buffer, priority, c.timeoutMs, length));
        EXPECT_EQ(0u, length);
        EXPECT_EQ(7u, priority);
    }
}

TEST_F(MessageQueueServiceTest, SendOnAFullBlockingQueueFailsAfterItsTimeout)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, true, 1, MessageSize);
    Send(*queue, "fills the queue", 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("Could not send message. Error " + ErrorText(ETIMEDOUT) + ".",
              ThrownMessage<Exceptions::VeException>([&] { Send(*queue, "does not fit", 0, 200); }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

TEST_F(MessageQueueServiceTest, FailedTransfersAreReported)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, false, 1, MessageSize);
    std::uint8_t buffer[MessageSize];
    std::uint32_t priority = 0;

    Send(*queue, "message", 0);
    EXPECT_EQ("Could not send message. Error " + ErrorText(EAGAIN) + ".",
              ThrownMessage<Exceptions::VeException>([&] { Send(*queue, "queue is full", 0); }));
    EXPECT_EQ("Could not send message. Error " + ErrorText(EMSGSIZE) + ".",
              ThrownMessage<Exceptions::VeException>([&] { Send(*queue, std::string(MessageSize + 1, 'x'), 0); }));
    // The buffer must hold the queue's largest message, not only this one.
    EXPECT_EQ("Could not receive message. Error " + ErrorText(EMSGSIZE) + ".",
              ThrownMessage<Exceptions::VeException>([&] { queue->Receive(buffer, MessageSize - 1, priority, 0); }));
    EXPECT_EQ(1, queue->GetMessageCount());
}

TEST_F(MessageQueueServiceTest, OpeningFailuresAreReported)
{
    const Kiv::String name = NewName();
    Queue existing = Make(name, OpenMode::CreateNew, Access::ReadWrite, true);
    const Kiv::String missing = NewName();

    struct Case
    {
        const char* what;
        std::function<void()> open;
        std::string message;
    };
    const Case cases[] = {
        {"CreateNew on an existing queue",
         [&] { Make(name, OpenMode::CreateNew, Access::ReadWrite, true); },
         "'MessageQueueService' Cannot open or create message queue. Error: " + ErrorText(EEXIST)},
        {"OpenExisting on a missing queue",
         [&] { Make(missing, OpenMode::OpenExisting, Access::ReadWrite, true); },
         "'MessageQueueService' Cannot open or create message queue. Error: " + ErrorText(ENOENT)},
        {"opening by name only a missing queue",
         [&] { OpenExisting(missing, true); },
         "'MessageQueueService' Cannot open message queue " + std::string(missing.c_str()) + ". Error " +
             ErrorText(ENOENT) + "."},
        {"a capacity of 0",
         [&] { Make(missing, OpenMode::CreateNew, Access::ReadWrite, true, 0, MessageSize); },
         "'MessageQueueService' Cannot open or create message queue. Error: " + ErrorText(EINVAL)},
        {"access 3",
         [&] { Make(missing, OpenMode::CreateNew, static_cast<Access>(3), true); },
         "'SetPermissions' Unsupported Permissions requested."},
        {"open mode 3",
         [&] { Make(missing, static_cast<OpenMode>(3), Access::ReadWrite, true); },
         "'SetOpenMode' Unsupported OpenMode requested."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message, ThrownMessage<Exceptions::VeException>(c.open));
        EXPECT_EQ(1u, LiveObjects());
    }
    EXPECT_FALSE(QueueExists(missing));
}

TEST_F(MessageQueueServiceTest, OpenOrCreateLeavesAnExistingQueueAsItIs)
{
    const Kiv::String name = NewName();
    // Made by someone else, with a mode of its own.
    mq_attr attributes{};
    attributes.mq_maxmsg = 2;
    attributes.mq_msgsize = 32;
    const mqd_t other = ::mq_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600, &attributes);
    ASSERT_NE(static_cast<mqd_t>(-1), other);
    ::mq_close(other);

    Queue queue = Make(name, OpenMode::OpenOrCreate, Access::ReadWrite, true);
    EXPECT_EQ(2, queue->GetMaxMessageCount());
    EXPECT_EQ(32, queue->GetMaxMessageSize());
    EXPECT_EQ(Octal(0600), QueueMode(name));
}

// Regression: queues were created with mode 0600 less the umask, so a umask
// could leave even the owner without access; they get exactly 0660 now.
TEST_F(MessageQueueServiceTest, CreatedQueueHasMode0660WhateverTheUmask)
{
    for (OpenMode mode : {OpenMode::CreateNew, OpenMode::OpenOrCreate})
    {
        for (mode_t mask : {00000, 00022, 00077, 00277, 00777})
        {
            SCOPED_TRACE((mode == OpenMode::CreateNew ? std::string("CreateNew") : std::string("OpenOrCreate")) +
                         ", umask " + Octal(mask));
            const Kiv::String name = NewName();
            {
                UmaskScope scope(mask);
                Queue queue = Make(name, mode, Access::WriteOnly, true);
            }
            EXPECT_EQ(Octal(0660), QueueMode(name));
        }
    }
}

TEST_F(MessageQueueServiceTest, CloseAndUnlinkInAnyOrderRemoveTheQueue)
{
    struct Case
    {
        const char* steps;
        std::function<void(IMessageQueueService&)> run;
    };
    const Case cases[] = {
        {"Close, Unlink", [](IMessageQueueService& q) { q.Close(); q.Unlink(); }},
        {"Unlink, Close", [](IMessageQueueService& q) { q.Unlink(); q.Close(); }},
        {"Unlink twice", [](IMessageQueueService& q) { q.Unlink(); q.Unlink(); }},
        {"Close twice, Unlink", [](IMessageQueueService& q) { q.Close(); q.Close(); q.Unlink(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        const Kiv::String name = NewName();
        Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, true);
        EXPECT_NO_THROW(c.run(*queue));
        EXPECT_FALSE(QueueExists(name));
    }
}

// Regression: after Close the queue kept its old descriptor number and went on
// using it, so a send could land in whatever the process opened next under
// that number; operations on a closed queue fail now.
TEST_F(MessageQueueServiceTest, ClosedQueueDoesNotReachTheNextQueueUnderItsDescriptor)
{
    Queue first = Make(NewName(), OpenMode::CreateNew, Access::ReadWrite, true);
    first->Close();
    // The lowest free descriptor number: the one the first queue gave back.
    Queue second = Make(NewName(), OpenMode::CreateNew, Access::ReadWrite, true);

    EXPECT_EQ("Could not send message. Error " + ErrorText(EBADF) + ".",
              ThrownMessage<Exceptions::VeException>([&] { Send(*first, "stray", 0); }));
    EXPECT_EQ("VeException in function 'GetAttributes'. Error " + ErrorText(EBADF),
              ThrownMessage<Exceptions::VeException>([&] { first->GetMessageCount(); }));
    EXPECT_EQ(0, second->GetMessageCount());
}

TEST_F(MessageQueueServiceTest, AnotherProcessSendsThroughAQueueItOpensByName)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadOnly, true);
    ChildProcess sender([&name] {
        Queue theirs = OpenExisting(name, true);
        Send(*theirs, "from the child", 9, 30000);
        return 0;
    });
    std::uint8_t buffer[MessageSize];
    std::uint32_t priority = 0;
    std::uint32_t length = 0;
    ASSERT_TRUE(queue->TryReceive(buffer, sizeof buffer, priority, 30000, length));
    EXPECT_EQ("from the child", std::string(reinterpret_cast<char*>(buffer), length));
    EXPECT_EQ(9u, priority);
    EXPECT_EQ(0, sender.Wait());
}

// Interrupts the thread that builds it, with a signal whose handler does
// nothing and does not ask for restarted calls, until it is destroyed.
class SignalInterrupter
{
public:
    SignalInterrupter() : target(::pthread_self())
    {
        struct sigaction action{};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &previous);
        this->interrupter = std::thread([this] {
            while (!this->stop.load())
            {
                std::this_thread::sleep_for(20ms);
                ::pthread_kill(this->target, SIGUSR1);
                this->sent.fetch_add(1);
            }
        });
    }

    ~SignalInterrupter()
    {
        this->stop.store(true);
        this->interrupter.join();
        ::sigaction(SIGUSR1, &previous, nullptr);
    }

    SignalInterrupter(const SignalInterrupter&) = delete;
    SignalInterrupter& operator=(const SignalInterrupter&) = delete;

    std::atomic<int> sent{0};

private:
    pthread_t target;
    struct sigaction previous{};
    std::atomic<bool> stop{false};
    std::thread interrupter;
};

// Regression: a signal that arrived during a wait ended the send or receive
// with a failure ("Interrupted system call") instead of waiting on.
TEST_F(MessageQueueServiceTest, SignalsDoNotEndAWait)
{
    const Kiv::String name = NewName();
    Queue queue = Make(name, OpenMode::CreateNew, Access::ReadWrite, true, 1, MessageSize);
    std::uint8_t buffer[MessageSize];
    std::uint32_t priority = 0;
    std::uint32_t length = 0;
    {
        SignalInterrupter interrupter;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(queue->TryReceive(buffer, sizeof buffer, priority, 300, length));
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

        Send(*queue, "fills the queue", 0);
        EXPECT_EQ("Could not send message. Error " + ErrorText(ETIMEDOUT) + ".",
                  ThrownMessage<Exceptions::VeException>([&] { Send(*queue, "does not fit", 0, 300); }));
        EXPECT_LT(0, interrupter.sent.load());
    }

    // Untimed waits too: the message comes only after several signals.
    std::thread sender;
    {
        SignalInterrupter interrupter;
        ASSERT_TRUE(queue->TryReceive(buffer, sizeof buffer, priority, 0, length));
        sender = std::thread([&] {
            while (interrupter.sent.load() < 5)
            {
                std::this_thread::sleep_for(5ms);
            }
            Send(*queue, "late", 3);
        });
        EXPECT_TRUE(queue->TryReceive(buffer, sizeof buffer, priority, 0, length));
        EXPECT_EQ("late", std::string(reinterpret_cast<char*>(buffer), length));
        sender.join();
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
