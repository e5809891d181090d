#pragma once

#include "Kiv/System/Acf/Internal/Pm/IComponentProvider.hpp"

#include <list>

namespace Kiv::System::Acf::Internal::Pm
{

// The components of the process, by full name, and further providers asked
// for names it does not hold. Takes no lock: owned by the process manager,
// whose callers do not overlap.
class ComponentProvider : public IComponentProvider
{
public:
    ComponentProvider() = default;
    ~ComponentProvider() override;

    ComponentProvider(const ComponentProvider&) = delete;
    ComponentProvider& operator=(const ComponentProvider&) = delete;

    // InvalidOperationException when the name is known (here or externally),
    // or when a singleton component's class is registered already.
    void AddComponent(const std::shared_ptr<IComponent>& component);
    std::shared_ptr<IComponent> GetComponent(const String& componentName) const override;
    // InvalidOperationException "Component '{}' does not exist" for an unknown name.
    void RemoveComponent(const String& componentName);
    bool IsComponentKindAlreadyRegistered(const IComponent& component) const;
    const Components& GetComponents() const override { return components; }
    // Releases every component.
    void Clear();

    void AddExternalProvider(const std::shared_ptr<IComponentProvider>& provider);
    void RemoveExternalProvider(const std::shared_ptr<IComponentProvider>& provider);

private:
    Components components;
    std::list<std::shared_ptr<IComponentProvider>> externalProviders;
};

} // namespace Kiv::System::Acf::Internal::Pm
