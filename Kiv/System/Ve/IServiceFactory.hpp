#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IFileService.hpp"
#include "Kiv/System/Ve/IMessageQueueService.hpp"
#include "Kiv/System/Ve/ISharedMemoryService.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"

namespace Kiv::System::Ve
{

class IProcessService;
class ISharedLibraryService;
class IMutexService;
class ISemaphoreService;
class ITimerService;
class IThreadService;
class IRWLockService;
class ICondVariableService;
class ITraceControllerService;
class ISignalHandlerService;
class INetworkInterfaceInfo;

// Creates every service object of the operating-system layer. Each result is a
// new object that the caller owns and destroys through the interface.
class IServiceFactory
{
public:
    using TimerHandler = void (*)(void* context);
    using ThreadStartRoutine = void* (*)(void* argument);

    virtual ~IServiceFactory() = default;

    virtual IProcessService* CreateProcess() = 0;
    virtual ISharedLibraryService* CreateSharedLibrary() = 0;
    virtual IMutexService* CreateMutex(bool recursive) = 0;
    virtual ISemaphoreService* CreateSemaphore(std::uint32_t initialValue) = 0;
    virtual ISemaphoreService* CreateSemaphore(const Kiv::BasicString<char>& name, std::uint32_t initialValue) = 0;
    virtual ISemaphoreService* CreateSemaphore(const Kiv::BasicString<char>& name) = 0;
    virtual ITimerService* CreateTimer(std::uint32_t intervalUs, const Kiv::BasicString<char>& name,
                                       std::uint32_t priority, void* context, TimerHandler handler,
                                       std::uint32_t cpuAffinity) = 0;
    virtual IThreadService* CreateThread(ThreadStartRoutine startRoutine) = 0;
    virtual IThreadService* CreateThread(ThreadStartRoutine startRoutine, void* argument) = 0;
    virtual IThreadService* CreateThread(ThreadStartRoutine startRoutine, void* argument,
                                         const Kiv::BasicString<char>& name, std::uint32_t priority,
                                         std::uint32_t cpuAffinity, std::uint32_t stackSize) = 0;
    virtual ISharedMemoryService* CreateSharedMemory(const Kiv::BasicString<char>& name, std::uint32_t size,
                                                     ISharedMemoryService::mode mode) = 0;
    virtual ISocketService* CreateSocket(ISocketService::SocketType type, ISocketService::SocketDomain domain,
                                         ISocketService::SocketBlockingMode blockingMode) = 0;
    // Wraps an existing socket; the handle points to its descriptor.
    virtual ISocketService* CreateSocket(void* socketHandle) = 0;
    // A blocking local datagram socket that connects to file-system paths.
    virtual ISocketService* CreateNonAbstractIpcSocket() = 0;
    virtual IFileService* CreateFile(const Kiv::BasicString<char>& path, IFileService::FileMode mode,
                                     IFileService::FileAccess access, bool syncOnClose) = 0;
    virtual IRWLockService* CreateRWLock() = 0;
    virtual IMessageQueueService* CreateMessageQueue(const Kiv::BasicString<char>& name, bool blocking) = 0;
    virtual IMessageQueueService* CreateMessageQueue(const Kiv::BasicString<char>& name,
                                                     IMessageQueueService::OpenMode openMode,
                                                     IMessageQueueService::Access access, bool blocking) = 0;
    virtual IMessageQueueService* CreateMessageQueue(const Kiv::BasicString<char>& name,
                                                     IMessageQueueService::OpenMode openMode,
                                                     IMessageQueueService::Access access, bool blocking,
                                                     std::int32_t maxMessageCount, std::int32_t maxMessageSize) = 0;
    virtual ICondVariableService* CreateConditionVariable() = 0;
    virtual ITraceControllerService* CreateTraceController() = 0;
    virtual ISignalHandlerService* CreateSignalHandler() = 0;
    // Null when the interface cannot be read; the reason is written to error.
    virtual INetworkInterfaceInfo* CreateNetworkInterfaceInfo(const Kiv::BasicString<char>& interfaceName,
                                                              Kiv::BasicString<char>& error) = 0;
};

} // namespace Kiv::System::Ve
