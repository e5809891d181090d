#pragma once

#include "Kiv/BasicVersion.hpp"
#include "Kiv/System/Acf/ComponentFactory.hpp"
#include "Kiv/System/Acf/ILibrary.hpp"

namespace Kiv
{
class AppDomain;
}

namespace Kiv::System::Acf
{

// Base of every component library's library object. The library class is the
// process singleton (Singleton<T>) that the library's KivDynamicLibraryMain
// creates on its first call:
//
//     class DemoLibrary : public LibraryBase, public Singleton<DemoLibrary>
//     {
//     public:
//         explicit DemoLibrary(AppDomain& appDomain) : LibraryBase(appDomain, KivVersion::GetCurrent())
//         {
//             this->AddComponentFactoryMethod(TypeName<DemoComponent>().GetName(), &DemoComponent::Create);
//         }
//     };
//
// Its constructor binds the library's copies of the process-wide facades (the
// AppDomain pointer, the log facade, the client channel of remote calls) to
// the AppDomain of the loading process.
class LibraryBase : public ILibrary
{
public:
    LibraryBase(AppDomain& appDomain, const BasicVersion& version);
    ~LibraryBase() override = default;

    LibraryBase(const LibraryBase&) = delete;
    LibraryBase& operator=(const LibraryBase&) = delete;

    IComponentFactory& GetComponentFactory() override { return componentFactory; }
    const BasicVersion& GetVersion() const override { return version; }

    // A type registered before keeps its first function.
    void AddComponentFactoryMethod(const String& componentType, ComponentFactory::FactoryFunction factoryFunction);

private:
    ComponentFactory componentFactory;
    BasicVersion version;
};

} // namespace Kiv::System::Acf
