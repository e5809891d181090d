#pragma once

#include "Kiv/Plc/Commons/Esm/IProgramProvider.hpp"

namespace Kiv::Plc::Commons::Esm
{

class IProgramComponent
{
public:
    virtual ~IProgramComponent() = default;

    // background: the provider of the download-change domain, where a
    // component keeps two.
    virtual IProgramProvider* GetProgramProvider(bool background) = 0;
};

} // namespace Kiv::Plc::Commons::Esm
