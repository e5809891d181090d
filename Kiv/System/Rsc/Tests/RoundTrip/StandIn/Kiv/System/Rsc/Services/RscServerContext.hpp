#pragma once

// Test stand-in of the server context of one request, with only what generated
// stubs use: the request's reader, the response's writer and the abort of the
// request. It goes away when the real RSC call contexts exist.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/InMemoryServer.hpp"

namespace Kiv::System::Rsc::Services
{

class RscServerContext
{
public:
    RscServerContext(CommonRemoting::BinaryReader2& reader, CommonRemoting::BinaryWriter2& writer)
        : reader(reader, nullptr), writer(writer, nullptr)
    {
    }

    RscReader& GetReader() noexcept { return reader; }
    RscWriter& GetWriter() noexcept { return writer; }

    [[noreturn]] void AbortRequest(RscErrors code, const char* message)
    {
        throw Kiv::System::Rsc::Tests::RoundTrip::RequestAborted{code, message != nullptr ? message : ""};
    }

private:
    RscReader reader;
    RscWriter writer;
};

} // namespace Kiv::System::Rsc::Services
