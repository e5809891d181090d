#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of UInt16 left operands.
class UInt16Expressions final : public ExpressionsBase<std::uint16_t>
{
public:
    UInt16Expressions() = default;
};

IExpressions::Ptr CreateUInt16Expressions()
{
    return std::make_shared<UInt16Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
