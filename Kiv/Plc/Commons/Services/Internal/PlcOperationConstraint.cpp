#include "Kiv/Plc/Commons/Services/Internal/PlcOperationConstraint.hpp"

#include "Kiv/EnumFlagsDictionary.hpp"

#include <istream>
#include <ostream>

namespace Kiv::Plc::Commons::Services::Internal
{

namespace
{

using Dictionary = EnumFlagsDictionary<PlcOperationConstraint, '|'>;

const Dictionary& GetDictionary()
{
    static const Dictionary dictionary("",
        {
            {PlcOperationConstraint::None, "None"},
            {PlcOperationConstraint::BlockPlcLoad, "BlockPlcLoad"},
            {PlcOperationConstraint::SuspendPlcStart, "SuspendPlcStart"},
            {PlcOperationConstraint::DelayPlcStart, "DelayPlcStart"},
        });
    return dictionary;
}

} // namespace

std::ostream& operator<<(std::ostream& os, PlcOperationConstraint value)
{
    return GetDictionary().WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, PlcOperationConstraint& value)
{
    return GetDictionary().ReadEnumString(is, value);
}

} // namespace Kiv::Plc::Commons::Services::Internal

namespace Kiv
{
bool TryGetEnumValue(const char* text, Plc::Commons::Services::Internal::PlcOperationConstraint& value)
{
    return text != nullptr && Plc::Commons::Services::Internal::GetDictionary().TryParse(text, value);
}
} // namespace Kiv
