#pragma once

#include "Kiv/BasicString.hpp"

#include <map>
#include <memory>

namespace Kiv::System::Acf
{
class IComponent;
}

namespace Kiv::System::Acf::Internal::Pm
{

// A source of components by name.
class IComponentProvider
{
public:
    using Components = std::map<String, std::shared_ptr<IComponent>>;

    virtual ~IComponentProvider() = default;

    // Empty when the provider knows no component of that name.
    virtual std::shared_ptr<IComponent> GetComponent(const String& componentName) const = 0;
    virtual const Components& GetComponents() const = 0;
};

} // namespace Kiv::System::Acf::Internal::Pm
