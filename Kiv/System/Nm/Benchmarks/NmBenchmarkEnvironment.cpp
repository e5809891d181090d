#include "Kiv/System/Nm/Benchmarks/NmBenchmarkEnvironment.hpp"

#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Nm/Benchmarks/ChildProcess.hpp"
#include "Kiv/System/Nm/Benchmarks/RawSocketEcho.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <log4cplus/consoleappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Kiv::System::Nm::Benchmarks
{

namespace
{

using Commons::Diagnostics::Logging::LogLevel;
using Commons::Diagnostics::Logging::LogManager;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "NmBenchmarkEnvironment: %s\n", what.c_str());
    std::abort();
}

// A loopback TCP port that the kernel handed out a moment ago.
int FreeLoopbackPort()
{
    const int port = CommonRemoting::Tests::TryFreeLoopbackPort();
    if (port == 0)
    {
        Fail("no free loopback port");
    }
    return port;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        Fail("cannot write " + path);
    }
}

} // namespace

NmBenchmarkEnvironment& NmBenchmarkEnvironment::Get()
{
    static NmBenchmarkEnvironment environment;
    return environment;
}

NmBenchmarkEnvironment::NmBenchmarkEnvironment()
{
    char pattern[] = "/tmp/kiv-nm-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        Fail("mkdtemp failed");
    }
    this->folder = pattern;
    const std::string run = std::to_string(::getpid());
    this->rscSettingsPath = this->folder + "/Rsc.settings";
    WriteText(this->rscSettingsPath,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<RscSettingsDocument schemaVersion=\"1.0\">\n"
        "  <RscSettings>\n"
        "    <IpcBrokerSettings ipcAddress=\"kiv-nm-bench-broker-" +
            run + "\" tcpPort=\"" + std::to_string(FreeLoopbackPort()) +
            "\"/>\n"
            "  </RscSettings>\n"
            "</RscSettingsDocument>\n");
    this->nmSettingsPath = this->folder + "/Nm.settings";
    WriteText(this->nmSettingsPath,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<NotificationManagerSettingsDocument schemaVersion=\"1.0\">\n"
        "  <NotificationBroker queueLength=\"" +
            std::to_string(BrokerQueueLength) +
            "\"/>\n"
            "</NotificationManagerSettingsDocument>\n");
    try
    {
        this->SetUpProcess();
        Kiv::System::Rsc::RscManager::CreateInstance(Kiv::String("kiv-nm-bench-main-" + run), 0,
            Kiv::String(this->rscSettingsPath), true);
        Internal::NotificationManagerSetup::SetupWithNotificationBroker(Kiv::String(this->nmSettingsPath));
        Internal::NotificationManagerSetup::StartDispatching();
        NotificationManager& manager = this->Manager();
        this->local = std::make_unique<NotificationRegistration<StringPayload>>(
            "Bench.Local.Send", "NmBenchmarks", Severity::Info, manager);
        this->latency = std::make_unique<NotificationRegistration<StringPayload>>(
            "Bench.Nm.Latency", "NmBenchmarks", Severity::Info, manager);
        this->rate = std::make_unique<NotificationRegistration<StringPayload>>(
            "Bench.Nm.Rate", "NmBenchmarks", Severity::Info, manager);
    }
    catch (const Kiv::Exception& exception)
    {
        Fail(exception.ToString().GetStdString());
    }
    this->subscriberB = this->StartSubscriber("b");
    this->subscriberC = this->StartSubscriber("c");
    this->raw = std::make_unique<RawSocketEcho>();
}

NmBenchmarkEnvironment::~NmBenchmarkEnvironment()
{
    this->raw.reset();
    this->subscriberB.reset();
    this->subscriberC.reset();
    this->local.reset();
    this->latency.reset();
    this->rate.reset();
    try
    {
        Internal::NotificationManagerSetup::Dispose();
    }
    catch (const Kiv::Exception& exception)
    {
        std::fprintf(stderr, "NmBenchmarkEnvironment: %s\n", exception.ToString().c_str());
    }
    Kiv::System::Rsc::RscManager::DisposeInstance();
    this->TearDownProcess();
    std::error_code ignored;
    std::filesystem::remove_all(this->folder, ignored);
}

void NmBenchmarkEnvironment::WaitUntilBrokerQueueIsEmpty()
{
    static std::uint64_t markers = 0;
    const std::string marker = "queue-empty-" + std::to_string(++markers);
    // A full queue refuses the marker; it empties by itself.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!this->Manager()
                .SendNotification(this->LatencyName(), Kiv::DateTime::GetUtcNow(), StringPayload(marker))
                .IsValid())
    {
        if (std::chrono::steady_clock::now() >= limit)
        {
            Fail("the broker's queue stayed full");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto isMarker = [&](const std::string& line) {
        return line.size() > marker.size() && line.compare(line.size() - marker.size(), marker.size(), marker) == 0;
    };
    if (!this->subscriberB->WaitForLine(isMarker, std::chrono::seconds(60)) ||
        !this->subscriberC->WaitForLine(isMarker, std::chrono::seconds(60)))
    {
        Fail("the marker did not reach both subscribers");
    }
    this->subscriberB->Discard();
    this->subscriberC->Discard();
}

NotificationManager& NmBenchmarkEnvironment::Manager() const
{
    return NotificationManager::GetInstance();
}

// Errors of the system go to standard error; the benchmark table keeps standard output.
void NmBenchmarkEnvironment::SetUpProcess()
{
    Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
    LogManager::Create(LogLevel::Error, nullptr, false, nullptr);
    log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true, true));
    console->setName(LOG4CPLUS_TEXT("NmBenchmarksStderr"));
    console->setLayout(std::make_unique<log4cplus::PatternLayout>(LogManager::defaultLayoutPattern));
    console->setThreshold(log4cplus::ERROR_LOG_LEVEL);
    log4cplus::Logger::getRoot().addAppender(console);
}

void NmBenchmarkEnvironment::TearDownProcess()
{
    LogManager::Dispose();
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
}

std::unique_ptr<ChildProcess> NmBenchmarkEnvironment::StartSubscriber(const std::string& role) const
{
    auto child = std::make_unique<ChildProcess>(KIV_NM_TEST_PROCESS,
        std::vector<std::string>{"--name", "kiv-nm-bench-" + role + "-" + std::to_string(::getpid()), "--port", "0",
            "--settings", this->rscSettingsPath, "--subscribe", "Bench.Nm", "--stamp"},
        this->folder + "/" + role + ".stderr");
    if (!child->WaitForLine([](const std::string& line) { return line == "ready"; }, std::chrono::seconds(60)))
    {
        Fail("the subscriber process " + role + " did not get ready; see " + this->folder + "/" + role + ".stderr");
    }
    return child;
}

} // namespace Kiv::System::Nm::Benchmarks
