#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of UInt8 left operands.
class UInt8Expressions final : public ExpressionsBase<std::uint8_t>
{
public:
    UInt8Expressions() = default;
};

IExpressions::Ptr CreateUInt8Expressions()
{
    return std::make_shared<UInt8Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
