#include "Kiv/Plc/Exp/OperatorType.hpp"

namespace Kiv::Plc::Exp
{

const Kiv::EnumDictionary<OperatorType>& GetEnumDictionary(OperatorType)
{
    static const Kiv::EnumDictionary<OperatorType> dictionary("", {
        {OperatorType::None, "None"},
        {OperatorType::Equals, "Equals"},
        {OperatorType::NotEqual, "NotEqual"},
        {OperatorType::GreaterThan, "GreaterThan"},
        {OperatorType::GreaterEqual, "GreaterEqual"},
        {OperatorType::LessThan, "LessThan"},
        {OperatorType::LessEqual, "LessEqual"},
        {OperatorType::And, "And"},
        {OperatorType::Or, "Or"},
    });
    return dictionary;
}

} // namespace Kiv::Plc::Exp
