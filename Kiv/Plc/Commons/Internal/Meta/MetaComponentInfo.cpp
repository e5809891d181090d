#include "Kiv/Plc/Commons/Internal/Meta/MetaComponentInfo.hpp"

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Acf/IComponent.hpp"

#include <typeinfo>

namespace Kiv::Plc::Commons::Internal::Meta
{

using namespace Kiv::Plc::Commons::Meta;

MetaComponentInfo::MetaComponentInfo(IMetaLibrary& library, IMetaComponent& component)
    : component(&component), typeIdentifier(CreateTypeIdentifier(library, component)),
      originalTypeIdentifier(typeIdentifier)
{
}

TypeIdentifier MetaComponentInfo::CreateTypeIdentifier(IMetaLibrary& library, IMetaComponent& component)
{
    String name = Kiv::TypeName<IMetaComponent>(typeid(component).name(), false).GetName();
    for (std::size_t at = name.find("::"); at != String::npos; at = name.find("::", at + 1))
    {
        name.replace(at, 2, ".");
    }
    return TypeIdentifier::Create(name, library.GetNamespace(), static_cast<const IMetaComponent*>(&component));
}

void MetaComponentInfo::UniquifyTypeIdentifier()
{
    if (typeIdentifier.AreFullNamesEqual(originalTypeIdentifier))
    {
        typeIdentifier = typeIdentifier.CreateUniqueComponentTypeIdentifier();
    }
}

TypeInfo MetaComponentInfo::GetTypeInfo() const
{
    return TypeInfo(DataType::Component, typeIdentifier);
}

DataInfo MetaComponentInfo::GetDataInfo(bool background) const
{
    const auto& asComponent = dynamic_cast<const Kiv::System::Acf::IComponent&>(*component);
    return DataInfo(DataTag(asComponent.GetFullName(), static_cast<const IMetaComponent*>(component),
        DataType::Component, typeIdentifier, background));
}

} // namespace Kiv::Plc::Commons::Internal::Meta
