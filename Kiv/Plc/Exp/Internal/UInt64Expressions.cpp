#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of UInt64 left operands.
class UInt64Expressions final : public ExpressionsBase<std::uint64_t>
{
public:
    UInt64Expressions() = default;
};

IExpressions::Ptr CreateUInt64Expressions()
{
    return std::make_shared<UInt64Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
