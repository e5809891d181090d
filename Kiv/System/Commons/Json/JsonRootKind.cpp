#include "Kiv/System/Commons/Json/JsonRootKind.hpp"

namespace Kiv::System::Commons::Json
{

const Kiv::EnumDictionary<JsonRootKind>& GetEnumDictionary(JsonRootKind)
{
    static const Kiv::EnumDictionary<JsonRootKind> dictionary("",
        {
            {JsonRootKind::None, "None"},
            {JsonRootKind::Object, "Object"},
            {JsonRootKind::SimpleArray, "SimpleArray"},
            {JsonRootKind::ComplexArray, "ComplexArray"},
        });
    return dictionary;
}

} // namespace Kiv::System::Commons::Json
