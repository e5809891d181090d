// The system manager at work, in Release:
// - the start of a whole system (the real host program as the main process
//   and two children, 10 or 100 demo components per process) up to Running;
// - the end of such a system from SIGTERM to the main process's exit;
// - one lifecycle call of a component in another process through its
//   process-manager service (the calls the components controller makes),
//   with its 50th and 99th percentile, beside the bare local-socket round
//   trip of a request of the same size.
// Every system gets a temporary folder, broker addresses and process names of
// its own.
#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Rsc/Benchmarks/CrossProcessRawEcho.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;
using Kiv::System::Acf::Services::Internal::IProcessManagerService;
using Kiv::System::Acf::Services::Internal::ProcessManagerServiceProxyFactory;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Rsc::Benchmarks::CrossProcessRawEcho;

void Abort(const std::string& why)
{
    std::fprintf(stderr, "SystemManagerBenchmark: %s\n", why.c_str());
    std::abort();
}

// A started program; its standard output goes to a pipe (readable with
// WaitForLine) or to a file.
class Program
{
public:
    Program(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputFile)
    {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        int out[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (outputFile.empty())
        {
            if (::pipe2(out, O_CLOEXEC) != 0)
            {
                Abort("pipe");
            }
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        }
        else
        {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawn(&this->pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        {
            Abort("cannot start " + program);
        }
        posix_spawn_file_actions_destroy(&actions);
        if (outputFile.empty())
        {
            ::close(out[1]);
            this->output = out[0];
        }
    }

    ~Program()
    {
        if (this->pid > 0)
        {
            ::kill(this->pid, SIGKILL);
            this->Wait();
        }
        if (this->output >= 0)
        {
            ::close(this->output);
        }
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void WaitForLine(const std::string& line)
    {
        std::string text;
        char buffer[256];
        while (text.find(line + "\n") == std::string::npos)
        {
            const ssize_t got = ::read(this->output, buffer, sizeof buffer);
            if (got <= 0)
            {
                Abort("the program ended before it printed " + line);
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void Signal(int signal) const { ::kill(this->pid, signal); }

    int Wait()
    {
        int status = 0;
        while (::waitpid(this->pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        this->pid = -1;
        return status;
    }

    pid_t GetPid() const noexcept { return this->pid; }

private:
    pid_t pid = -1;
    int output = -1;
};

int LoopbackPort()
{
    const int port = CommonRemoting::Tests::TryFreeLoopbackPort();
    if (port <= 0)
    {
        Abort("no free loopback port");
    }
    return port;
}

std::filesystem::path MakeFolder(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        Abort("mkdtemp");
    }
    return pattern;
}

void WriteRscSettings(const std::filesystem::path& path, const std::string& broker)
{
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument schemaVersion=\"1.0\">"
                           "<RscSettings><IpcBrokerSettings ipcAddress=\""
                        << broker << "\" tcpPort=\"" << LoopbackPort()
                        << "\"/></RscSettings></RscSettingsDocument>\n";
}

// A folder with a system of three processes and components per process.
class SystemFolder
{
public:
    explicit SystemFolder(int components) : folder(MakeFolder("kiv-smbench-"))
    {
        static int counter = 0;
        this->name = "kiv-smbench-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        WriteRscSettings(this->folder / "Rsc.settings", this->name + "-broker");
        std::filesystem::create_directories(this->folder / "System" / "Scm");
        std::filesystem::copy_file(KIV_SCM_SETTINGS, this->folder / "System" / "Scm" / "Scm.settings");
        std::ofstream(this->folder / "Default.acf.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfSettingsDocument schemaVersion=\"1.0\">"
               "<EnvironmentVariables><EnvironmentVariable name=\"KIV_PATH_SYSTEM_DIR\" value=\".\"/>"
               "<EnvironmentVariable name=\"KIV_PATH_CURRENT_PROJECT_DIR\" value=\"$KIV_PATH_SYSTEM_DIR$/Current\"/>"
               "<EnvironmentVariable name=\"KIV_COMPONENT:Kiv.Io.PnC\" value=\"true\"/>"
               "<EnvironmentVariable name=\"KIV_COMPONENT:Kiv.Io.PnD\" value=\"true\"/></EnvironmentVariables>"
               "<LogSettings logLevel=\"Info\" logDir=\"logs\"/><RscSettings path=\"Rsc.settings\"/>"
               "</AcfSettingsDocument>\n";
        std::ostringstream config;
        config << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfConfigurationDocument schemaVersion=\"1.0\">"
                  "<Processes>";
        const std::vector<std::string> processes = {this->name, this->name + "-Rt1", this->name + "-Rt2"};
        for (const std::string& process : processes)
        {
            config << "<Process name=\"" << process << "\" workingDirectory=\"" << this->folder.string() << "\"/>";
        }
        config << "</Processes><Libraries><Library name=\"Demo\" binaryPath=\"" KIV_ACF_DEMO_LIBRARY
                  "\"/></Libraries><Components>";
        for (std::size_t process = 0; process < processes.size(); ++process)
        {
            for (int index = 0; index < components; ++index)
            {
                config << "<Component name=\"C" << process << "." << index
                       << "\" type=\"Kiv::System::Acf::Tests::Demo::DemoComponent\" library=\"Demo\" process=\""
                       << processes[process] << "\" startOrder=\"" << index << "\"/>";
            }
        }
        config << "</Components></AcfConfigurationDocument>\n";
        std::ofstream(this->folder / "Default.acf.config") << config.str();
    }

    ~SystemFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::unique_ptr<Program> Start() const
    {
        return std::make_unique<Program>(KIV_APPLICATION_PROGRAM,
            std::vector<std::string>{"--settings=" + (this->folder / "Default.acf.settings").string(),
                "--config=" + (this->folder / "Default.acf.config").string(), "--name=" + this->name,
                "--localTcpPort=" + std::to_string(LoopbackPort())},
            (this->folder / "output.txt").string());
    }

    // Until the main process's log reports the end of its set-up.
    void WaitForRunning(const Program& host) const
    {
        const std::string line = "Application '" + this->name + "' was setup successfully.";
        const std::filesystem::path log = this->folder / "logs" / (this->name + ".log");
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < end)
        {
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find(line) != std::string::npos)
            {
                return;
            }
            int status = 0;
            if (::waitpid(host.GetPid(), &status, WNOHANG) == host.GetPid())
            {
                Abort("the system ended during its start; see " + this->folder.string());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        Abort("the system did not come up");
    }

private:
    std::filesystem::path folder;
    std::string name;
};

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void BM_SystemStartToRunning(benchmark::State& state)
{
    const SystemFolder system(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto host = system.Start();
        system.WaitForRunning(*host);
        state.SetIterationTime(Seconds(Clock::now() - start));
        host->Signal(SIGTERM);
        host->Wait();
    }
}
BENCHMARK(BM_SystemStartToRunning)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SystemSigtermToExit(benchmark::State& state)
{
    const SystemFolder system(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        auto host = system.Start();
        system.WaitForRunning(*host);
        const auto start = Clock::now();
        host->Signal(SIGTERM);
        const int status = host->Wait();
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the system did not end with status 0");
        }
    }
}
BENCHMARK(BM_SystemSigtermToExit)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// AcfTestProcess as the main process of a small system (its broker, its
// process manager with a demo component "Probe"); this program joins it as a
// child with an RSC manager of its own. Made on first use, kept for the run.
class PhaseCallEnvironment
{
public:
    static PhaseCallEnvironment& Get()
    {
        static PhaseCallEnvironment environment;
        return environment;
    }

    IProcessManagerService& Service() const { return *this->service; }
    CrossProcessRawEcho& Raw() const { return *this->raw; }

    ~PhaseCallEnvironment()
    {
        this->service->DestroyComponent("Probe");
        this->service.reset();
        Kiv::System::Rsc::RscManager::DisposeInstance();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Dispose();
        Kiv::System::Commons::Environment::Dispose();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        this->process->Signal(SIGTERM);
        this->process->Wait();
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

private:
    PhaseCallEnvironment() : folder(MakeFolder("kiv-smbench-calls-"))
    {
        const std::string name = "kiv-smbench-" + std::to_string(::getpid());
        WriteRscSettings(this->folder / "Rsc.settings", name + "-broker");
        this->process = std::make_unique<Program>(KIV_ACF_TEST_PROCESS,
            std::vector<std::string>{"--name", name + "-main", "--main", "--port", "0", "--settings",
                (this->folder / "Rsc.settings").string()},
            "");
        this->process->WaitForLine("ready");
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Kiv::System::Commons::Environment::Setup();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Create(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Error, nullptr, false, nullptr);
        Kiv::System::Rsc::RscManager::CreateInstance(
            Kiv::String(name + "-bench"), 0, Kiv::String((this->folder / "Rsc.settings").string()), false);
        if (!Kiv::System::Rsc::ServiceManager::TryGetService<IProcessManagerService, ProcessManagerServiceProxyFactory>(
                (name + "-main").c_str(), this->service))
        {
            Abort("no process-manager service");
        }
        if (!this->service->LoadLibrary("Demo", KIV_ACF_DEMO_LIBRARY))
        {
            Abort("the demo library did not load");
        }
        this->service->CreateComponent("Kiv::System::Acf::Tests::Demo::DemoComponent", "Probe", "Demo");
        this->raw = std::make_unique<CrossProcessRawEcho>();
    }

    std::filesystem::path folder;
    std::unique_ptr<Program> process;
    std::shared_ptr<IProcessManagerService> service;
    std::unique_ptr<CrossProcessRawEcho> raw;
};

// Percentiles of the iterations' latencies as counters, in microseconds.
void ReportPercentiles(benchmark::State& state, std::vector<double>& samples)
{
    if (samples.empty())
    {
        return;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void BM_PhaseCall(benchmark::State& state)
{
    IProcessManagerService& service = PhaseCallEnvironment::Get().Service();
    const Kiv::System::Rsc::Services::RscString<512> name("Probe");
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(std::min<benchmark::IterationCount>(state.max_iterations, 1000000)));
    for (auto _ : state)
    {
        const auto start = Clock::now();
        service.PowerDownComponent(name);
        if (samples.size() < samples.capacity())
        {
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_PhaseCall)->UseRealTime();

void BM_RawPhaseSizedRoundTrip(benchmark::State& state)
{
    CrossProcessRawEcho& raw = PhaseCallEnvironment::Get().Raw();
    const int socket = raw.Connect();
    // About the bytes of a phase call with a short component name.
    const std::uint8_t request[40] = {};
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(std::min<benchmark::IterationCount>(state.max_iterations, 1000000)));
    for (auto _ : state)
    {
        const auto start = Clock::now();
        CrossProcessRawEcho::RoundTrip(socket, request, sizeof request);
        if (samples.size() < samples.capacity())
        {
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    ::close(socket);
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_RawPhaseSizedRoundTrip)->UseRealTime();

const bool registered =
    RatioReporter::Register("sm_phase_call", "BM_PhaseCall/real_time", "BM_RawPhaseSizedRoundTrip/real_time");

} // namespace
