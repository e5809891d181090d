#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/KivVersion.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::Hardware::Commons
{

// The library object of a hardware area's component library: the process
// singleton of TLibrary, registering the one component type TComponent. The
// library's entry is then
//
//     extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain)
//     {
//         return FanControlLibrary::Main(appDomain);
//     }
template <class TLibrary, class TComponent>
class HardwareComponentLibraryBase : public System::Acf::LibraryBase, public Singleton<TLibrary>
{
public:
    explicit HardwareComponentLibraryBase(AppDomain& appDomain)
        : System::Acf::LibraryBase(appDomain, KivVersion::GetCurrent())
    {
        this->AddComponentFactoryMethod(TypeName<TComponent>().GetName(), &TComponent::Create);
    }

    // Creates the singleton on the first call; every call returns it.
    static System::Acf::ILibrary& Main(AppDomain& appDomain)
    {
        if (!Singleton<TLibrary>::IsCreated())
        {
            Singleton<TLibrary>::CreateInstance(appDomain);
        }
        return Singleton<TLibrary>::GetInstance();
    }
};

} // namespace Kiv::Hardware::Commons
