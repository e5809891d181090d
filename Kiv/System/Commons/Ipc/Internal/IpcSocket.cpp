#include "Kiv/System/Commons/Ipc/Internal/IpcSocket.hpp"

#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Ipc::Internal
{

namespace
{

using Kiv::System::Ve::ISocketService;
using ServiceError = ISocketService::SocketError;

} // namespace

void IpcSocket::Finalizer::operator()(ISocketService* service) const noexcept
{
    delete service;
}

IpcSocket::IpcSocket()
    : service(Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateNonAbstractIpcSocket())
{
    if (!this->service)
    {
        throw NotSupportedException("Local domain socket not supported.");
    }
}

int IpcSocket::Bind(const Kiv::BasicString<char>& name)
{
    if (!this->service)
    {
        return -1;
    }
    const ServiceError error = this->service->Bind(name);
    return error == ServiceError::None ? 0 : -1;
}

int IpcSocket::Connect(const Kiv::BasicString<char>& path)
{
    if (!this->service)
    {
        return -1;
    }
    return static_cast<int>(this->service->Connect(path));
}

int IpcSocket::Send(const void* data, unsigned length, IpcSocketError& error) const
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return -1;
    }
    ServiceError serviceError = ServiceError::Any;
    const int sent = this->service->Send(data, length, serviceError);
    error = serviceError == ServiceError::None ? IpcSocketError::None : IpcSocketError::Any;
    return sent;
}

int IpcSocket::Receive(void* buffer, unsigned capacity, IpcSocketError& error) const
{
    if (!this->service)
    {
        error = IpcSocketError::Any;
        return -1;
    }
    ServiceError serviceError = ServiceError::Any;
    const int received = this->service->Recv(buffer, capacity, serviceError);
    error = static_cast<IpcSocketError>(static_cast<std::int32_t>(serviceError));
    return received;
}

} // namespace Kiv::System::Commons::Ipc::Internal
