#pragma once

#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/IDataInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/IMetaComponent.hpp"
#include "Kiv/Plc/Commons/Meta/IMetaLibrary.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

namespace Kiv::Plc::Commons::Internal::Meta
{

// One registered component: the component (not owned), the identifier under
// which its type is published and the identifier as first created.
class MetaComponentInfo
{
public:
    MetaComponentInfo(
        Kiv::Plc::Commons::Meta::IMetaLibrary& library, Kiv::Plc::Commons::Meta::IMetaComponent& component);

    // Class name of the component's dynamic type with "::" as ".", in the
    // library's namespace; the type tag is the component.
    static Kiv::Plc::Commons::Meta::TypeIdentifier CreateTypeIdentifier(
        Kiv::Plc::Commons::Meta::IMetaLibrary& library, Kiv::Plc::Commons::Meta::IMetaComponent& component);
    // Replaces the identifier by its bracketed unique form, at most once.
    void UniquifyTypeIdentifier();

    Kiv::Plc::Commons::Meta::IMetaComponent& GetComponent() const noexcept { return *component; }
    const Kiv::Plc::Commons::Meta::TypeIdentifier& GetTypeIdentifier() const noexcept { return typeIdentifier; }
    const Kiv::Plc::Commons::Meta::TypeIdentifier& GetOriginalTypeIdentifier() const noexcept
    {
        return originalTypeIdentifier;
    }
    Kiv::Plc::Commons::Meta::TypeInfo GetTypeInfo() const;
    // The component needs to be an IComponent (std::bad_cast otherwise).
    Kiv::Plc::Commons::Meta::DataInfo GetDataInfo(bool background) const;
    Kiv::Plc::Commons::Meta::IDataInfoProvider& GetDataInfoProvider(bool background) const
    {
        return component->GetDataInfoProvider(background);
    }

private:
    Kiv::Plc::Commons::Meta::IMetaComponent* component;
    Kiv::Plc::Commons::Meta::TypeIdentifier typeIdentifier;
    Kiv::Plc::Commons::Meta::TypeIdentifier originalTypeIdentifier;
};

} // namespace Kiv::Plc::Commons::Internal::Meta
