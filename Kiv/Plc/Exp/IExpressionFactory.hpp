#pragma once

#include <memory>

namespace Kiv::Plc::Exp
{

// The factory as its owner hands it out; users reach the operations through a
// dynamic cast to ExpressionFactory.
class IExpressionFactory
{
public:
    using Ptr = std::shared_ptr<IExpressionFactory>;

    virtual ~IExpressionFactory() = default;
};

} // namespace Kiv::Plc::Exp
