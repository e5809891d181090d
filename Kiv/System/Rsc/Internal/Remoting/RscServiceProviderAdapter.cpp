#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceStubAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

namespace Kiv::System::Rsc::Internal::Remoting
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Rsc::Services::IRscAuthorizator;
using Kiv::System::Rsc::Services::IRscServiceFactory;
using Kiv::System::Rsc::Services::IRscServiceStub;

namespace
{
constexpr const char* CreateFailed = "Exception occurs while creating service '{0}':{1}";
}

bool RscServiceProviderAdapter::ByteWiseLess::operator()(const String& left, const String& right) const noexcept
{
    const std::string& a = left.GetStdString();
    const std::string& b = right.GetStdString();
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return order < 0 || (order == 0 && a.size() < b.size());
}

RscServiceProviderAdapter::RscServiceProviderAdapter(
    const char* providerName, IRscAuthorizator* authorizator, bool concurrentProcessing, std::uint16_t providerHandle)
    : CRemotingServiceProviderBase(providerName, concurrentProcessing, providerHandle), mutex(true),
      authorizator(authorizator)
{
}

RscServiceProviderAdapter::~RscServiceProviderAdapter() = default;

void RscServiceProviderAdapter::AddServiceFactory(const char* serviceName, IRscServiceFactory* factory)
{
    const String name(serviceName != nullptr ? serviceName : "");
    bool added = false;
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        added = this->factories.emplace(name, factory).second;
    }
    if (!added)
    {
        throw CommonRemoting::CommonRemotingException(0, "Service was registered yet: " + name.GetStdString());
    }
}

void RscServiceProviderAdapter::SetAuthorizator(IRscAuthorizator* value) noexcept
{
    this->authorizator.store(value);
}

IRscAuthorizator* RscServiceProviderAdapter::GetAuthorizator() const noexcept
{
    return this->authorizator.load();
}

CommonRemoting::RemotingServiceBase* RscServiceProviderAdapter::CreateService(
    const char*& serviceName, CommonRemoting::RemotingServerSession&)
{
    if (serviceName == nullptr)
    {
        return nullptr;
    }
    std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
    const auto found = this->factories.find(String(serviceName));
    if (found == this->factories.end())
    {
        return nullptr;
    }
    const std::string name = found->first.GetStdString();
    try
    {
        // The map's key lives as long as the adapter: the session keeps it as
        // the service's name.
        serviceName = found->first.CStr();
        IRscServiceFactory& factory = *found->second;
        IRscAuthorizator* granted = factory.IsAuthorizationRequired() ? this->authorizator.load() : nullptr;
        std::unique_ptr<IRscServiceStub> created(factory.CreateServiceStub(GetName(), granted));
        std::shared_ptr<IRscServiceStub> shared(std::move(created));
        return new RscServiceStubAdapter(std::move(shared));
    }
    catch (const Kiv::Exception& e)
    {
        // NotAuthorizedException and RscException are Kiv exceptions whose
        // ToString names them; they are logged alike.
        LogFormat(log, LogLevel::Error, CreateFailed, name, e.ToString().GetStdString());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, CreateFailed, name, std::string(e.what()));
    }
    catch (const CommonRemoting::CommonRemotingException& e)
    {
        LogFormat(log, LogLevel::Error, CreateFailed, name, e.ToString());
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, "Unspecified exception occurs while creating service '{0}'", name);
    }
    return nullptr;
}

void RscServiceProviderAdapter::EnumerateServicesInternal(
    void* context, const char* providerName, EnumerateCallback callback)
{
    std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
    for (const auto& [name, factory] : this->factories)
    {
        callback(context, providerName, name.CStr());
    }
}

} // namespace Kiv::System::Rsc::Internal::Remoting
