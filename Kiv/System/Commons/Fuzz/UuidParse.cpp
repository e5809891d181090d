// Feeds arbitrary bytes to the UUID text parsers (TryParse and the stream
// input) and checks that whatever they accept prints back to a text they
// accept as the same value.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/Uuid.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kiv::System::Commons::Configuration::Uuid;
    const std::string text(reinterpret_cast<const char*>(data), size);

    Uuid parsed;
    if (Uuid::TryParse(Kiv::String(text), parsed))
    {
        Uuid again;
        if (!Uuid::TryParse(parsed.ToString(), again) || !(again == parsed))
        {
            std::abort();
        }
    }

    std::istringstream is(text);
    Uuid streamed;
    if (is >> streamed)
    {
        std::ostringstream os;
        os << streamed;
        std::istringstream back(os.str());
        Uuid again;
        if (!(back >> again) || !(again == streamed) || os.str() != streamed.ToString().GetStdString())
        {
            std::abort();
        }
    }
    return 0;
}
