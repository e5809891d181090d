#pragma once

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"

namespace Kiv::System::Scm
{

// The library object of libKiv.System.Scm: one factory, for ScmComponent.
class ScmLibrary : public Acf::LibraryBase, public Kiv::Singleton<ScmLibrary>
{
public:
    explicit ScmLibrary(AppDomain& appDomain);
    ~ScmLibrary() override = default;
};

} // namespace Kiv::System::Scm
