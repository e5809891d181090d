#pragma once

#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>
#include <memory>

// Defines the registry class of one element type and its creator; each
// registry source holds one, so the 13 expression classes of a left type are
// compiled apart.
#define KIV_PLC_EXP_DEFINE_REGISTRY(Name, ElementType)                                                              \
    namespace Kiv::Plc::Exp::Internal                                                                               \
    {                                                                                                               \
    class Name##Expressions final : public ExpressionsBase<ElementType>                                             \
    {                                                                                                               \
    public:                                                                                                         \
        Name##Expressions() = default;                                                                              \
    };                                                                                                              \
    IExpressions::Ptr Create##Name##Expressions()                                                                   \
    {                                                                                                               \
        return std::make_shared<Name##Expressions>();                                                               \
    }                                                                                                               \
    }
