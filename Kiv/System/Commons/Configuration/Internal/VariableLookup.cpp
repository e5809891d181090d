#include "Kiv/System/Commons/Configuration/Internal/VariableLookup.hpp"

#include <cstdlib>
#include <cstring>

namespace Kiv::System::Commons::Configuration::Internal
{

bool VariableLookup::TryGetValue(const char* name, Kiv::BasicString<char>& value)
{
    // A name with "=" would let getenv answer with part of another variable.
    if (name == nullptr || std::strchr(name, '=') != nullptr)
    {
        return false;
    }
    const char* found = std::getenv(name);
    if (found == nullptr)
    {
        return false;
    }
    value = Kiv::BasicString<char>(found);
    return true;
}

} // namespace Kiv::System::Commons::Configuration::Internal
