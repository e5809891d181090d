#include "Kiv/System/Acf/ComponentFactory.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Acf
{

bool ComponentFactory::ContainsComponentType(const String& componentType) const
{
    return this->factoryMethods.find(componentType) != this->factoryMethods.end();
}

std::shared_ptr<IComponent> ComponentFactory::CreateComponent(
    IApplication& application, const String& componentType, const String& componentName)
{
    const auto position = this->factoryMethods.find(componentType);
    if (position == this->factoryMethods.end())
    {
        throw Commons::InvalidOperationException(
            "{0}: Can't create component '{1}' of type '{2}', because no registered factory method for this type exists.",
            "CreateComponent", componentName, componentType);
    }
    return position->second(application, componentName);
}

void ComponentFactory::AddFactoryMethod(const String& componentType, FactoryFunction factoryFunction)
{
    this->factoryMethods.emplace(componentType, std::move(factoryFunction));
}

} // namespace Kiv::System::Acf
