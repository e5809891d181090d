#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of UInt32 left operands.
class UInt32Expressions final : public ExpressionsBase<std::uint32_t>
{
public:
    UInt32Expressions() = default;
};

IExpressions::Ptr CreateUInt32Expressions()
{
    return std::make_shared<UInt32Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
