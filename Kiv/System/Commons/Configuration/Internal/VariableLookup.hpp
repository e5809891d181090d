#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Configuration::Internal
{

// The one place where placeholder resolution asks for the value of a
// variable. It answers as the process's environment registry does when the
// registry has no entry of that name: from the process environment.
class VariableLookup
{
public:
    VariableLookup() = delete;

    // True with the value when the variable is known; false, with value
    // unchanged, otherwise.
    static bool TryGetValue(const char* name, Kiv::BasicString<char>& value);
};

} // namespace Kiv::System::Commons::Configuration::Internal
