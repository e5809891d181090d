#include "CommonRemoting/RemotingPlatformFactory.hpp"

#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/KivIpcSocket.hpp"
#include "CommonRemoting/KivRemotingMutex.hpp"
#include "CommonRemoting/KivRemotingThread.hpp"
#include "CommonRemoting/KivTcpSocket.hpp"
#include "CommonRemoting/KivTlsSocket.hpp"
#include "CommonRemoting/RemotingAllocator.hpp"
#include "CommonRemoting/RemotingLogger.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/Singleton.hpp"

#include <cxxabi.h>

#include <exception>

namespace CommonRemoting
{

using Internal::RemotingLog;

namespace
{
template <class T, class... Args>
std::shared_ptr<T> Make(Args&&... args)
{
    return std::allocate_shared<T>(Internal::RemotingStdAllocator<T>(), std::forward<Args>(args)...);
}
} // namespace

void RemotingPlatformFactory::Setup()
{
    if (!Kiv::Singleton<RemotingLogger>::IsCreated())
    {
        // Set directly rather than through CreateInstance, whose report of a
        // second instance the check above makes unnecessary.
        Kiv::Singleton<RemotingLogger>::pInstance = new RemotingLogger();
    }
}

void RemotingPlatformFactory::Dispose()
{
    Kiv::Singleton<RemotingLogger>::DisposeInstance();
}

bool RemotingPlatformFactory::IsSetUp() noexcept
{
    return Kiv::Singleton<RemotingLogger>::IsCreated();
}

std::shared_ptr<RemotingSocketBase> RemotingPlatformFactory::CreateSocket(bool blocking, const TcpSettings& settings)
{
    if (settings.encrypted)
    {
        // A missing identity store or a TLS set-up that fails raises the core
        // library's exception; the callers take an empty socket for a socket
        // that could not be made.
        try
        {
            return Make<KivTlsSocket>(blocking, settings);
        }
        // The core library has logged why.
        catch (const Kiv::System::Commons::CommonException&)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not create TLS socket for port %d", settings.port);
        }
        catch (const std::exception& e)
        {
            RemotingLog::Write(
                RemotingLog::LogLevel::Error, "Could not create TLS socket for port %d: %s", settings.port, e.what());
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        // A process without the store providers.
        catch (...)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Could not create TLS socket for port %d", settings.port);
        }
        return {};
    }
    return Make<KivTcpSocket>(blocking, settings);
}

std::shared_ptr<RemotingSocketBase> RemotingPlatformFactory::CreateSocket(bool blocking, const IpcSettings& settings)
{
    return Make<KivIpcSocket>(blocking, settings);
}

std::shared_ptr<RemotingThreadBase> RemotingPlatformFactory::CreateThread(const std::string& name,
    RemotingThreadBase::ThreadFunction function, void* argument, std::uint32_t stackSize)
{
    return Make<KivRemotingThread>(name, function, argument, stackSize);
}

std::shared_ptr<RemotingMutexBase> RemotingPlatformFactory::CreateMutex()
{
    return Make<KivRemotingMutex>();
}

} // namespace CommonRemoting
