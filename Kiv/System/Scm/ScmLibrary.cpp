#include "Kiv/System/Scm/ScmLibrary.hpp"

#include "Kiv/KivVersion.hpp"
#include "Kiv/System/Scm/ScmComponent.hpp"
#include "Kiv/TypeName.hpp"

#include <cstdlib>
#include <mutex>

namespace Kiv::System::Scm
{

ScmLibrary::ScmLibrary(AppDomain& appDomain)
    : LibraryBase(appDomain, KivVersion::GetCurrent())
{
    this->AddComponentFactoryMethod(TypeName<ScmComponent>().GetName(), &ScmComponent::Create);
}

} // namespace Kiv::System::Scm

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain)
{
    using Kiv::System::Scm::ScmLibrary;
    static std::once_flag createOnce;
    std::call_once(createOnce, [&appDomain] {
        ScmLibrary::CreateInstance(appDomain);
        std::atexit([] { ScmLibrary::DisposeInstance(); });
    });
    return ScmLibrary::GetInstance();
}
