#include "Kiv/System/Acf/Internal/Pm/ComponentProvider.hpp"

#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/TypeName.hpp"

#include <typeinfo>

namespace Kiv::System::Acf::Internal::Pm
{

using Commons::InvalidOperationException;

namespace
{

String ClassName(const IComponent& component)
{
    return TypeName<void>(typeid(component).name(), false).GetName();
}

} // namespace

ComponentProvider::~ComponentProvider()
{
    this->externalProviders.clear();
    this->components.clear();
}

void ComponentProvider::AddComponent(const std::shared_ptr<IComponent>& component)
{
    const String name = component->GetFullName();
    if (this->GetComponent(name) != nullptr)
    {
        throw InvalidOperationException("Component '{}' yet exists", name);
    }
    if (component->IsSingleton() && this->IsComponentKindAlreadyRegistered(*component))
    {
        throw InvalidOperationException(
            "Component type {} is a singleton and might only be instantiated once.", ClassName(*component));
    }
    this->components.emplace(name, component);
}

std::shared_ptr<IComponent> ComponentProvider::GetComponent(const String& componentName) const
{
    const auto position = this->components.find(componentName);
    if (position != this->components.end() && position->second != nullptr)
    {
        return position->second;
    }
    for (const auto& provider : this->externalProviders)
    {
        auto component = provider->GetComponent(componentName);
        if (component != nullptr)
        {
            return component;
        }
    }
    return nullptr;
}

void ComponentProvider::RemoveComponent(const String& componentName)
{
    const auto position = this->components.find(componentName);
    if (position == this->components.end())
    {
        throw InvalidOperationException("Component '{}' does not exist", componentName);
    }
    // Moved out first: the component's destructor runs after the map has
    // forgotten it.
    std::shared_ptr<IComponent> removed = std::move(position->second);
    this->components.erase(position);
}

bool ComponentProvider::IsComponentKindAlreadyRegistered(const IComponent& component) const
{
    const String className = ClassName(component);
    for (const auto& entry : this->components)
    {
        if (ClassName(*entry.second) == className)
        {
            return true;
        }
    }
    return false;
}

void ComponentProvider::Clear()
{
    Components released;
    released.swap(this->components);
    released.clear();
}

void ComponentProvider::AddExternalProvider(const std::shared_ptr<IComponentProvider>& provider)
{
    this->externalProviders.push_back(provider);
}

void ComponentProvider::RemoveExternalProvider(const std::shared_ptr<IComponentProvider>& provider)
{
    this->externalProviders.remove_if(
        [&](const std::shared_ptr<IComponentProvider>& entry) { return entry.get() == provider.get(); });
}

} // namespace Kiv::System::Acf::Internal::Pm
