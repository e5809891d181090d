#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Char8 left operands.
class Char8Expressions final : public ExpressionsBase<char>
{
public:
    Char8Expressions() = default;
};

IExpressions::Ptr CreateChar8Expressions()
{
    return std::make_shared<Char8Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
