#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <iomanip>
#include <sstream>

namespace Kiv::System::Commons::Validation
{

String TestFailureMessages::ToString(std::uint32_t width, char fill) const
{
    std::ostringstream text;
    bool first = true;
    for (const String& message : this->messages)
    {
        if (!first)
        {
            text << '\n';
        }
        first = false;
        text << std::setfill(fill) << std::setw(static_cast<int>(width)) << message;
    }
    return String(text.str());
}

} // namespace Kiv::System::Commons::Validation
