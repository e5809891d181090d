// The core library's process class over the operating-system layer's
// process objects, with a test-only child program.
#include "Kiv/System/Commons/Runtime/Process.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <sys/syscall.h>

#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/FileAccess.hpp"
#include "Kiv/System/Commons/Io/FileMode.hpp"
#include "Kiv/System/Commons/Io/FileStream.hpp"
#include "Kiv/System/Commons/Ipc/Internal/IpcSocket.hpp"
#include "Kiv/System/Commons/Ipc/IpcSocket.hpp"
#include "Kiv/System/Ve/IFileService.hpp"
#include "Kiv/System/Ve/IMessageQueueService.hpp"
#include "Kiv/System/Ve/ISharedMemoryService.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"
#include "Kiv/System/Commons/Tests/ZipTestArchive.hpp"
#include "Kiv/System/Ve/Tests/TemporaryFolder.hpp"

namespace Kiv::System::Commons::Runtime::Tests
{
namespace
{

class ProcessTest : public Ve::Tests::VeTest
{
};

TEST_F(ProcessTest, TheChildsEndReachesTheCallerThroughBothForms)
{
    struct Case
    {
        const char* text;
        Process::ArgumentList vector;
        std::int32_t exitCode;
    };
    // A child that a signal ended has failed: its code is never 0.
    const Case cases[] = {
        {"exit 0", {"exit", "0"}, 0},
        {"exit 3", {"exit", "3"}, 3},
        {"signal 9", {"signal", "9"}, 128 + SIGKILL},
        {"signal 15", {"signal", "15"}, 128 + SIGTERM},
        // Only the vector form keeps an argument with a blank, or an empty
        // one, whole.
        {"count a b  c", {"count", "a b", "", "c"}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Process process;
        std::int32_t exitCode = -1;
        EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, c.text, exitCode));
        EXPECT_EQ(c.exitCode, exitCode);
        exitCode = -1;
        EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, c.vector, exitCode));
        EXPECT_EQ(c.exitCode, exitCode);
    }
}

TEST_F(ProcessTest, AMissingProgramFailsBeforeAnythingIsForked)
{
    const String missing = Io::Path::Combine(Io::Path::GetDirectoryName(ProcessProbe), "no-such-program");
    const std::string expected = "EnsureExecutableExists: Could not find executable " + missing.GetStdString() + ".";
    Process process;
    std::int32_t exitCode = -1;
    EXPECT_EQ(expected, Failure([&] { process.Start("", missing, "exit 0"); }));
    EXPECT_EQ(expected, Failure([&] { process.StartDaemon("", missing, Process::ArgumentList{"exit", "0"}); }));
    EXPECT_EQ(expected, Failure([&] { process.StartBlocking("", missing, "exit 0", exitCode); }));
    EXPECT_EQ(-1, exitCode);
    EXPECT_TRUE(process.HasExited()) << "no child is held";
    EXPECT_THROW(process.Start("", missing, ""), Ve::Exceptions::VeException);
}

TEST_F(ProcessTest, AStartedChildIsSeenToEndAndCanBeKilled)
{
    Process process;
    process.Start("", ProcessProbe, Process::ArgumentList{"signal", "9"});
    // A wait, bounded generously, not a measurement.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!process.HasExited() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(process.HasExited());

    // A killed child is forgotten, so the object can start the next one.
    process.StartDaemon("", ProcessProbe, "count x");
    process.Kill();
    EXPECT_TRUE(process.HasExited());
    std::int32_t exitCode = -1;
    EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, "exit 5", exitCode));
    EXPECT_EQ(5, exitCode);
}

// What each open descriptor of a process refers to ("socket:[123]", a path),
// by descriptor number.
std::map<int, std::string> OpenDescriptors(const std::string& process)
{
    std::map<int, std::string> open;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + process + "/fd", error))
    {
        std::error_code linkError;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), linkError);
        if (!linkError)
        {
            open[std::stoi(entry.path().filename().string())] = target.string();
        }
    }
    return open;
}

// Pins that a child inherits none of the descriptors the library opens:
// listening and connected sockets, files, shared memory, message queues, an
// open archive.
TEST_F(ProcessTest, AChildInheritsNoDescriptorOfTheLibrary)
{
    using Kiv::System::Ve::ISocketService;
    const std::map<int, std::string> before = OpenDescriptors("self");
    Ve::Tests::TemporaryFolder folder;
    const std::string unique = std::to_string(::getpid());

    std::unique_ptr<ISocketService> tcp(GetServiceFactory().CreateSocket(
        ISocketService::SocketType::Stream, ISocketService::SocketDomain::Inet,
        ISocketService::SocketBlockingMode::Blocking));
    std::int32_t port = 0;
    ASSERT_EQ(ISocketService::SocketError::None, tcp->Bind(0x0100007Fu, port));
    ASSERT_EQ(ISocketService::SocketError::None, tcp->Listen(4));
    Ipc::IpcSocket listener(true);
    ASSERT_EQ(0, listener.Bind("kiv-process-fd-" + unique));
    ASSERT_EQ(0, listener.Listen(4));
    Ipc::IpcSocket client(true);
    ASSERT_EQ(0, client.Connect("kiv-process-fd-" + unique));
    Ipc::IpcSocketError acceptError = Ipc::IpcSocketError::Any;
    const std::shared_ptr<Ipc::IpcSocket> accepted = listener.Accept(acceptError);
    ASSERT_NE(nullptr, accepted);
    Ipc::Internal::IpcSocket datagram;
    ASSERT_EQ(0, datagram.Bind("kiv-process-fd-dgram-" + unique));
    std::unique_ptr<Ve::IFileService> file(GetServiceFactory().CreateFile(
        folder / "file", Ve::IFileService::FileMode::Create, Ve::IFileService::FileAccess::ReadWrite, false));
    Io::FileStream stream(folder / "stream", Io::FileMode::Create, Io::FileAccess::ReadWrite);
    std::unique_ptr<Ve::ISharedMemoryService> memory(GetServiceFactory().CreateSharedMemory(
        "/kiv-process-fd-" + unique, 4096, Ve::ISharedMemoryService::Create));
    std::unique_ptr<Ve::IMessageQueueService> queue(GetServiceFactory().CreateMessageQueue(
        "/kiv-process-fd-" + unique, Ve::IMessageQueueService::OpenMode::CreateNew,
        Ve::IMessageQueueService::Access::ReadWrite, true, 4, 64));

    Io::Compression::Tests::ZipTestArchive().Add("entry.txt", "data").Save(folder / "archive.zip");
    Io::Compression::ZipArchive archive(String(folder / "archive.zip"));

    std::map<int, std::string> opened;
    for (const auto& [descriptor, target] : OpenDescriptors("self"))
    {
        if (before.count(descriptor) == 0)
        {
            opened[descriptor] = target;
        }
    }
    ASSERT_GE(opened.size(), 9u);

    Process process;
    process.Start("", ProcessProbe, Process::ArgumentList{"sleep", "60"});
    // The child of this thread; it is looked at once it runs the probe, not
    // while it is still a copy of this process between fork and exec.
    std::string child;
    {
        std::ifstream children("/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/children");
        children >> child;
    }
    ASSERT_FALSE(child.empty());
    const std::string probe = std::filesystem::canonical(ProcessProbe.GetStdString()).string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    while (std::filesystem::read_symlink("/proc/" + child + "/exe", error).string() != probe &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::map<int, std::string> inherited = OpenDescriptors(child);
    process.Kill();
    memory->Unlink();
    queue->Unlink();

    for (const auto& [descriptor, target] : opened)
    {
        const auto found = inherited.find(descriptor);
        EXPECT_FALSE(found != inherited.end() && found->second == target)
            << "descriptor " << descriptor << " (" << target << ") reached the child";
    }
}

TEST_F(ProcessTest, TheCurrentFileNameIsTheRunningProgram)
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(path, static_cast<std::size_t>(length)), Process::GetCurrentFileName());
}

TEST(ProcessWithoutFactoryTest, ConstructionNeedsTheServiceFactory)
{
    // The test program has no AppDomain of its own outside the fixtures.
    ASSERT_FALSE(Ve::Internal::ServiceFactory::IsCreated());
    EXPECT_NE(std::string::npos, Failure([] { Process process; }).find("was not created yet!"));
}

} // namespace
} // namespace Kiv::System::Commons::Runtime::Tests
