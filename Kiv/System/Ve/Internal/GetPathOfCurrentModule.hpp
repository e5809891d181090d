#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Ve::Internal
{

// The path of the loaded file that holds this function (the operating-system
// layer's library), as the dynamic loader recorded it when loading it; the
// empty String when the loader cannot tell.
Kiv::BasicString<char> GetPathOfCurrentModule();

} // namespace Kiv::System::Ve::Internal
