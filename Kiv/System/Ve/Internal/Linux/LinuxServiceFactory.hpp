#pragma once

#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// Makes the Linux service classes. Every Create operation hands out a new
// object that registers itself with the factory; a failing constructor leaves
// neither an object nor a registration behind.
class LinuxServiceFactory : public ServiceFactory
{
public:
    LinuxServiceFactory() = default;
    ~LinuxServiceFactory() override = default;

    IProcessService* CreateProcess() override;
    ISharedLibraryService* CreateSharedLibrary() override;
    IMutexService* CreateMutex(bool recursive) override;
    ISemaphoreService* CreateSemaphore(std::uint32_t initialValue) override;
    ISemaphoreService* CreateSemaphore(const Kiv::BasicString<char>& name, std::uint32_t initialValue) override;
    ISemaphoreService* CreateSemaphore(const Kiv::BasicString<char>& name) override;
    ITimerService* CreateTimer(std::uint32_t intervalUs, const Kiv::BasicString<char>& name, std::uint32_t priority,
                               void* context, TimerHandler handler, std::uint32_t cpuAffinity) override;
    IThreadService* CreateThread(ThreadStartRoutine startRoutine) override;
    IThreadService* CreateThread(ThreadStartRoutine startRoutine, void* argument) override;
    IThreadService* CreateThread(ThreadStartRoutine startRoutine, void* argument, const Kiv::BasicString<char>& name,
                                 std::uint32_t priority, std::uint32_t cpuAffinity, std::uint32_t stackSize) override;
    ISharedMemoryService* CreateSharedMemory(const Kiv::BasicString<char>& name, std::uint32_t size,
                                             ISharedMemoryService::mode mode) override;
    ISocketService* CreateSocket(ISocketService::SocketType type, ISocketService::SocketDomain domain,
                                 ISocketService::SocketBlockingMode blockingMode) override;
    ISocketService* CreateSocket(void* socketHandle) override;
    ISocketService* CreateNonAbstractIpcSocket() override;
    IFileService* CreateFile(const Kiv::BasicString<char>& path, IFileService::FileMode mode,
                             IFileService::FileAccess access, bool syncOnClose) override;
    IRWLockService* CreateRWLock() override;
    IMessageQueueService* CreateMessageQueue(const Kiv::BasicString<char>& name, bool blocking) override;
    IMessageQueueService* CreateMessageQueue(const Kiv::BasicString<char>& name,
                                             IMessageQueueService::OpenMode openMode,
                                             IMessageQueueService::Access access, bool blocking) override;
    IMessageQueueService* CreateMessageQueue(const Kiv::BasicString<char>& name,
                                             IMessageQueueService::OpenMode openMode,
                                             IMessageQueueService::Access access, bool blocking,
                                             std::int32_t maxMessageCount, std::int32_t maxMessageSize) override;
    ICondVariableService* CreateConditionVariable() override;
    ITraceControllerService* CreateTraceController() override;
    ISignalHandlerService* CreateSignalHandler() override;
    INetworkInterfaceInfo* CreateNetworkInterfaceInfo(const Kiv::BasicString<char>& interfaceName,
                                                      Kiv::BasicString<char>& error) override;
};

} // namespace Kiv::System::Ve::Internal::Linux
