#include "Kiv/System/Commons/Runtime/Process.hpp"

#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/IProcessService.hpp"
#include "Kiv/System/Ve/Internal/ProcessServiceBase.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Runtime
{

Process::Process()
    : service(Ve::Internal::ServiceFactory::GetInstance().CreateProcess())
{
    if (!this->service)
    {
        throw InvalidOperationException("{0}: Can not instancate ProcessService.", "Process");
    }
}

Process::~Process() = default;

void Process::Start(const String& workingDirectory, const String& executableFile, const String& arguments)
{
    this->service->SetChildEnvironment(Environment::BuildChildEnvironment());
    this->service->Start(workingDirectory, executableFile, arguments);
}

void Process::Start(const String& workingDirectory, const String& executableFile, const ArgumentList& arguments)
{
    this->service->SetChildEnvironment(Environment::BuildChildEnvironment());
    this->service->Start(workingDirectory, executableFile, arguments);
}

std::int32_t Process::StartBlocking(const String& workingDirectory, const String& executableFile,
                                    const String& arguments, std::int32_t& exitCode)
{
    this->service->SetChildEnvironment(Environment::BuildChildEnvironment());
    return this->service->StartBlocking(workingDirectory, executableFile, arguments, exitCode);
}

std::int32_t Process::StartBlocking(const String& workingDirectory, const String& executableFile,
                                    const ArgumentList& arguments, std::int32_t& exitCode)
{
    this->service->SetChildEnvironment(Environment::BuildChildEnvironment());
    return this->service->StartBlocking(workingDirectory, executableFile, arguments, exitCode);
}

void Process::StartDaemon(const String& workingDirectory, const String& executableFile, const String& arguments)
{
    this->service->SetChildEnvironment(Environment::BuildChildEnvironment());
    this->service->StartDaemon(workingDirectory, executableFile, arguments);
}

void Process::StartDaemon(const String& workingDirectory, const String& executableFile,
                          const ArgumentList& arguments)
{
    this->service->SetChildEnvironment(Environment::BuildChildEnvironment());
    this->service->StartDaemon(workingDirectory, executableFile, arguments);
}

void Process::Kill()
{
    this->service->Kill();
}

bool Process::HasExited()
{
    return this->service->HasExited();
}

std::int32_t Process::SetupCurrentProcess(std::int32_t core)
{
    return Ve::Internal::ProcessServiceBase::SetupCurrentProcess(core);
}

String Process::GetCurrentFileName()
{
    return Ve::Internal::ProcessServiceBase::GetCurrentName();
}

} // namespace Kiv::System::Commons::Runtime
