#include "Kiv/System/Commons/Net/PollMode.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<PollMode>& GetEnumDictionary(PollMode)
{
    static const Kiv::EnumDictionary<PollMode> dictionary(
        "", {
                {PollMode::None, "None"},
                {PollMode::Read, "Read"},
                {PollMode::Write, "Write"},
                {PollMode::Connect, "Connect"},
                {PollMode::Accept, "Accept"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, PollMode value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, PollMode& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
