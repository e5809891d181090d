#pragma once

#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/IProbeService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceFactory.hpp"
#include "Kiv/System/Security/Internal/DisableSecurityContext.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Rsc::Tests::RemoteServiceManager
{

class ProbeServiceImpl : public IProbeService
{
public:
    // 0 when the call runs without security context.
    Security::SecurityToken CurrentToken() override
    {
        return Security::SecurityContext::HasCurrent() ? Security::SecurityContext::GetCurrent().token : 0;
    }

    // Wraps like the add of the test service: any value a caller sends is served.
    std::int32_t Twice(std::int32_t value) override
    {
        return static_cast<std::int32_t>(2 * static_cast<std::int64_t>(value));
    }

    std::int32_t TwiceAsSystem(std::int32_t value) override
    {
        Security::Internal::DisableSecurityContext asSystem;
        // A secured instance without authorizator: any check would fail.
        std::unique_ptr<IProbeService> local(ProbeServiceFactory::GetInstance().CreateServiceImpl("Kiv", nullptr));
        return local->Twice(value);
    }

    // The number of bytes that arrived.
    std::uint32_t Upload(Services::RscStreamAdapter& content) override
    {
        auto& stream = content.GetRscStream();
        stream.BeginRead();
        Reserve();
        std::uint32_t total = 0;
        for (;;)
        {
            const auto count = stream.Read(this->buffer.data(), static_cast<std::int32_t>(this->buffer.size()));
            if (count <= 0)
            {
                return total;
            }
            total += static_cast<std::uint32_t>(count);
        }
    }

    // Sends length bytes of a counting pattern; answers the length.
    std::uint32_t Download(std::uint32_t length, Services::RscStreamAdapter& content) override
    {
        auto& stream = content.GetRscStream();
        stream.BeginWrite();
        Reserve();
        std::uint32_t sent = 0;
        while (sent < length)
        {
            const auto count = std::min<std::uint32_t>(length - sent, static_cast<std::uint32_t>(this->buffer.size()));
            for (std::uint32_t i = 0; i < count; ++i)
            {
                this->buffer[i] = static_cast<std::uint8_t>(sent + i);
            }
            stream.Write(this->buffer.data(), count);
            sent += count;
        }
        stream.Flush();
        return length;
    }

private:
    // Made on the first stream, so that creating a probe stays cheap.
    void Reserve()
    {
        if (this->buffer.empty())
        {
            this->buffer.resize(16384);
        }
    }

    std::vector<std::uint8_t> buffer;
};

} // namespace Kiv::System::Rsc::Tests::RemoteServiceManager
