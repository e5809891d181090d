#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Float32 left operands.
class Float32Expressions final : public ExpressionsBase<float>
{
public:
    Float32Expressions() = default;
};

IExpressions::Ptr CreateFloat32Expressions()
{
    return std::make_shared<Float32Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
