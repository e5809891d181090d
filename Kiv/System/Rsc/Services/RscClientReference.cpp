#include "Kiv/System/Rsc/Services/RscClientReference.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"

namespace Kiv::System::Rsc::Services
{

RscClientReference::RscClientReference(RscClient& client)
    : shared(client.weak_from_this()), unshared(this->shared.expired() ? &client : nullptr)
{
}

std::shared_ptr<RscClient> RscClientReference::Lock() const
{
    if (this->unshared != nullptr)
    {
        // Aliasing without an owner: the creator keeps the client alive.
        return std::shared_ptr<RscClient>(std::shared_ptr<RscClient>(), this->unshared);
    }
    std::shared_ptr<RscClient> client = this->shared.lock();
    if (client == nullptr)
    {
        throw CommonRemoting::CommonRemotingException(0, RscClient::NotConnectedMessage);
    }
    return client;
}

} // namespace Kiv::System::Rsc::Services
