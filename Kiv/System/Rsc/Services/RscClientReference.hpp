#pragma once

#include <memory>

namespace Kiv::System::Rsc::Services
{

class RscClient;

// How a proxy refers to the client it was made on. A client under shared
// ownership (every client of the service managers) is held weakly: its owner
// may close and drop it while proxies live on, and each call pins it for its
// own duration. A client that nobody owns through a shared pointer is used as
// it is; its creator keeps it alive for the proxy's life.
class RscClientReference
{
public:
    explicit RscClientReference(RscClient& client);

    // The client for one call; the transport's not-connected exception when
    // its owner has dropped it.
    std::shared_ptr<RscClient> Lock() const;

private:
    std::weak_ptr<RscClient> shared;
    RscClient* unshared;
};

} // namespace Kiv::System::Rsc::Services
