#include "Kiv/System/Commons/Configuration/Internal/VariableLookup.hpp"

#include "Kiv/System/Commons/Environment.hpp"

namespace Kiv::System::Commons::Configuration::Internal
{

bool VariableLookup::TryGetValue(const char* name, Kiv::BasicString<char>& value)
{
    return Environment::GetVariableValue(name, value);
}

} // namespace Kiv::System::Commons::Configuration::Internal
