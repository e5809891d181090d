#include "Kiv/System/Acf/Tests/Demo/DemoLibrary.hpp"

#include "Kiv/KivVersion.hpp"
#include "Kiv/System/Acf/Tests/Demo/DemoComponent.hpp"
#include "Kiv/System/Acf/Tests/Demo/DemoPlainComponent.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::System::Acf::Tests::Demo
{

DemoLibrary::DemoLibrary(AppDomain& appDomain) : LibraryBase(appDomain, KivVersion::GetCurrent())
{
    this->AddComponentFactoryMethod(TypeName<DemoComponent>().GetName(), &DemoComponent::Create);
    this->AddComponentFactoryMethod(TypeName<DemoPlainComponent>().GetName(), &DemoPlainComponent::Create);
    // A factory function that returns no component.
    this->AddComponentFactoryMethod("Kiv::System::Acf::Tests::Demo::NullComponent",
        [](IApplication&, const String&) { return std::shared_ptr<IComponent>(); });
}

} // namespace Kiv::System::Acf::Tests::Demo

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain)
{
    using Kiv::System::Acf::Tests::Demo::DemoLibrary;
    if (!DemoLibrary::IsCreated())
    {
        DemoLibrary::CreateInstance(appDomain);
    }
    return DemoLibrary::GetInstance();
}
