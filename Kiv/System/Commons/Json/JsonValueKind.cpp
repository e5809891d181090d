#include "Kiv/System/Commons/Json/JsonValueKind.hpp"

namespace Kiv::System::Commons::Json
{

const Kiv::EnumDictionary<JsonValueKind>& GetEnumDictionary(JsonValueKind)
{
    static const Kiv::EnumDictionary<JsonValueKind> dictionary("",
        {
            {JsonValueKind::None, "None"},
            {JsonValueKind::Null, "Null"},
            {JsonValueKind::Bool, "Bool"},
            {JsonValueKind::Number, "Number"},
            {JsonValueKind::Float, "Float"},
            {JsonValueKind::Integral, "Integral"},
            {JsonValueKind::String, "String"},
            {JsonValueKind::Object, "Object"},
            {JsonValueKind::Array, "Array"},
            {JsonValueKind::SimpleArray, "SimpleArray"},
            {JsonValueKind::ComplexArray, "ComplexArray"},
        });
    return dictionary;
}

} // namespace Kiv::System::Commons::Json
