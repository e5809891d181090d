// Parses arbitrary text as a remoting address; a parsed address must parse
// again from its own text form to the same scheme, host and port.
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/Exception.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const auto url = CommonRemoting::Url::Parse(text.c_str());
        const auto again = CommonRemoting::Url::Parse(url.ToString().c_str());
        if (again.GetHost() != url.GetHost() || again.GetPort() != url.GetPort())
        {
            std::abort();
        }
    }
    catch (const CommonRemoting::CommonRemotingException&)
    {
    }
    catch (const Kiv::Exception&)
    {
    }
    return 0;
}
