#include "Kiv/KivVersion.hpp"

namespace Kiv
{

const BasicVersion& KivVersion::GetCurrent()
{
    static const BasicVersion current(String("2024.0.8 LTS"), 24, 0, 8, 183, String());
    return current;
}

} // namespace Kiv
