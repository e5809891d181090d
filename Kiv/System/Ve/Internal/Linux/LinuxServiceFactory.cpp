#include "Kiv/System/Ve/Internal/Linux/LinuxServiceFactory.hpp"

#include <memory>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ConditionVariableService.hpp"
#include "Kiv/System/Ve/Internal/Linux/FileService.hpp"
#include "Kiv/System/Ve/Internal/Linux/MessageQueueService.hpp"
#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"
#include "Kiv/System/Ve/Internal/Linux/NetworkInterfaceInfo.hpp"
#include "Kiv/System/Ve/Internal/Linux/ProcessService.hpp"
#include "Kiv/System/Ve/Internal/Linux/RWLockService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SemaphoreService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SharedLibraryService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SignalHandlerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SocketService.hpp"
#include "Kiv/System/Ve/Internal/Linux/SharedMemoryService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ThreadService.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/TraceControllerService.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

IProcessService* LinuxServiceFactory::CreateProcess()
{
    return new ProcessService();
}

ISharedLibraryService* LinuxServiceFactory::CreateSharedLibrary()
{
    return new SharedLibraryService();
}

IMutexService* LinuxServiceFactory::CreateMutex(bool recursive)
{
    return new MutexService(recursive, MutexService::Shared::ProcessPrivate, true);
}

ISemaphoreService* LinuxServiceFactory::CreateSemaphore(std::uint32_t initialValue)
{
    return new SemaphoreService(initialValue);
}

ISemaphoreService* LinuxServiceFactory::CreateSemaphore(const Kiv::BasicString<char>& name,
                                                        std::uint32_t initialValue)
{
    return new SemaphoreService(name, initialValue);
}

ISemaphoreService* LinuxServiceFactory::CreateSemaphore(const Kiv::BasicString<char>& name)
{
    return new SemaphoreService(name);
}

ITimerService* LinuxServiceFactory::CreateTimer(std::uint32_t intervalUs, const Kiv::BasicString<char>& name,
                                                std::uint32_t priority, void* context,
                                                TimerHandler handler, std::uint32_t cpuAffinity)
{
    auto timer = std::make_unique<TimerService>(intervalUs, name, priority, cpuAffinity);
    timer->SetHandler(context, handler);
    return timer.release();
}

IThreadService* LinuxServiceFactory::CreateThread(ThreadStartRoutine startRoutine)
{
    return this->CreateThread(startRoutine, nullptr, Kiv::String(), 0, 0, 0);
}

IThreadService* LinuxServiceFactory::CreateThread(ThreadStartRoutine startRoutine, void* argument)
{
    return this->CreateThread(startRoutine, argument, Kiv::String(), 0, 0, 0);
}

IThreadService* LinuxServiceFactory::CreateThread(ThreadStartRoutine startRoutine, void* argument,
                                                  const Kiv::BasicString<char>& name, std::uint32_t priority,
                                                  std::uint32_t cpuAffinity, std::uint32_t stackSize)
{
    return new ThreadService(startRoutine, argument, name, priority, cpuAffinity, stackSize);
}

ISharedMemoryService* LinuxServiceFactory::CreateSharedMemory(const Kiv::BasicString<char>& name,
                                                              std::uint32_t size,
                                                              ISharedMemoryService::mode mode)
{
    return new SharedMemoryService(name, size, mode);
}

ISocketService* LinuxServiceFactory::CreateSocket(ISocketService::SocketType type,
                                                  ISocketService::SocketDomain domain,
                                                  ISocketService::SocketBlockingMode blockingMode)
{
    return new SocketService(type, domain, blockingMode, true);
}

ISocketService* LinuxServiceFactory::CreateSocket(void* socketHandle)
{
    return new SocketService(static_cast<const std::int32_t*>(socketHandle));
}

ISocketService* LinuxServiceFactory::CreateNonAbstractIpcSocket()
{
    return new SocketService(ISocketService::SocketType::Datagram, ISocketService::SocketDomain::Local,
                             ISocketService::SocketBlockingMode::Blocking, false);
}

IFileService* LinuxServiceFactory::CreateFile(const Kiv::BasicString<char>& path, IFileService::FileMode mode,
                                              IFileService::FileAccess access, bool syncOnClose)
{
    return new FileService(path, mode, access, syncOnClose);
}

IRWLockService* LinuxServiceFactory::CreateRWLock()
{
    return new RWLockService();
}

IMessageQueueService* LinuxServiceFactory::CreateMessageQueue(const Kiv::BasicString<char>& name,
                                                              bool blocking)
{
    return new MessageQueueService(name, blocking);
}

IMessageQueueService* LinuxServiceFactory::CreateMessageQueue(const Kiv::BasicString<char>& name,
                                                              IMessageQueueService::OpenMode openMode,
                                                              IMessageQueueService::Access access,
                                                              bool blocking)
{
    return new MessageQueueService(name, openMode, access, blocking);
}

IMessageQueueService* LinuxServiceFactory::CreateMessageQueue(const Kiv::BasicString<char>& name,
                                                              IMessageQueueService::OpenMode openMode,
                                                              IMessageQueueService::Access access,
                                                              bool blocking, std::int32_t maxMessageCount,
                                                              std::int32_t maxMessageSize)
{
    return new MessageQueueService(name, openMode, access, blocking, maxMessageCount, maxMessageSize);
}

ICondVariableService* LinuxServiceFactory::CreateConditionVariable()
{
    return new ConditionVariableService();
}

ITraceControllerService* LinuxServiceFactory::CreateTraceController()
{
    return new TraceControllerService();
}

ISignalHandlerService* LinuxServiceFactory::CreateSignalHandler()
{
    return new SignalHandlerService();
}

INetworkInterfaceInfo* LinuxServiceFactory::CreateNetworkInterfaceInfo(const Kiv::BasicString<char>& interfaceName,
                                                                       Kiv::BasicString<char>& error)
{
    return NetworkInterfaceInfo::Create(interfaceName, error);
}

} // namespace Kiv::System::Ve::Internal::Linux
