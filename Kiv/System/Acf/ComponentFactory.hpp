#pragma once

#include "Kiv/System/Acf/IComponentFactory.hpp"

#include <functional>
#include <map>

namespace Kiv::System::Acf
{

// The factory functions of one library, by exact type name. Filled while the
// library object is built, read only afterwards: no lock.
class ComponentFactory : public IComponentFactory
{
public:
    using FactoryFunction = std::function<std::shared_ptr<IComponent>(IApplication&, const String&)>;

    ComponentFactory() = default;
    ~ComponentFactory() override = default;

    bool ContainsComponentType(const String& componentType) const override;
    // InvalidOperationException when no function is registered for the type.
    std::shared_ptr<IComponent> CreateComponent(
        IApplication& application, const String& componentType, const String& componentName) override;

    // A type registered before keeps its first function.
    void AddFactoryMethod(const String& componentType, FactoryFunction factoryFunction);

private:
    std::map<String, FactoryFunction> factoryMethods;
};

} // namespace Kiv::System::Acf
