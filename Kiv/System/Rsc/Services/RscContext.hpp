#pragma once

#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

namespace CommonRemoting
{
class RemotingContext;
}

namespace Kiv::System::Rsc::Services
{

// The reader and writer of remote values over any transport context (tools,
// forwarding, tests over memory streams). Transport aborts leave through the
// context's own abort trap, which the user arms.
class RscContext
{
public:
    explicit RscContext(CommonRemoting::RemotingContext& context);
    RscContext(const RscContext&) = delete;
    RscContext& operator=(const RscContext&) = delete;

    RscReader& GetReader() noexcept { return this->reader; }
    RscWriter& GetWriter() noexcept { return this->writer; }
    CommonRemoting::RemotingContext& GetRemotingContext() const noexcept { return *this->context; }

private:
    RscReader reader;
    RscWriter writer;
    CommonRemoting::RemotingContext* context;
};

} // namespace Kiv::System::Rsc::Services
