#pragma once

#include "Kiv/BasicString.hpp"

#include <memory>

namespace Kiv::System::Acf
{

class IApplication;
class IComponent;

// Creates the components of one library by their type name.
class IComponentFactory
{
public:
    virtual ~IComponentFactory() = default;

    virtual bool ContainsComponentType(const String& componentType) const = 0;
    virtual std::shared_ptr<IComponent> CreateComponent(
        IApplication& application, const String& componentType, const String& componentName) = 0;
};

} // namespace Kiv::System::Acf
