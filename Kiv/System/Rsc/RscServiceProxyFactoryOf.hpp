#pragma once

namespace Kiv::System::Rsc
{

// Names the generated proxy factory of a service interface, so that the typed
// lookups of ServiceManager can be called with the interface alone:
//
//     template <>
//     struct RscServiceProxyFactoryOf<IFileService>
//     {
//         using Type = FileServiceProxyFactory;
//     };
//
// Type must offer a static GetInstance() returning the factory
// (IRscServiceProxyFactory). Without a specialisation the typed lookups take
// the factory as their second template argument.
template <class TService>
struct RscServiceProxyFactoryOf;

} // namespace Kiv::System::Rsc
