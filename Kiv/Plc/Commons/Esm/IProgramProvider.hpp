#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Esm/IProgram.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Esm
{

class IProgramProvider
{
public:
    virtual ~IProgramProvider() = default;

    // Empty when the provider cannot create programs of that type.
    virtual std::shared_ptr<IProgram> CreateProgram(const String& programName, const String& programType) = 0;
    virtual void Reset() = 0;
};

} // namespace Kiv::Plc::Commons::Esm
