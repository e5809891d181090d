#pragma once

#include "Kiv/Plc/Commons/Domain/IPlcConditionProvider.hpp"

namespace Kiv::Plc::Commons::Domain
{

// Neutral answers, for providers that override only what they need. Each
// check that answers false also sets its out arguments to neutral values
// (false, start kind None, timeout 0, behaviour None, empty reason): a caller
// that passed uninitialised variables, or a remote stub that sends them back,
// must not receive garbage such as a start kind that turns a warm start cold.
class PlcConditionProviderBase : public IPlcConditionProvider
{
public:
    Kiv::Plc::Commons::Services::Internal::PlcOperationConstraint GetPlcOperationConstraints() override
    {
        return Kiv::Plc::Commons::Services::Internal::PlcOperationConstraint::None;
    }

    bool ShouldBlockPlcLoad(bool& isFatalError, Reason& reason) override
    {
        isFatalError = false;
        reason = "";
        return false;
    }

    bool ShouldSuspendPlcStart(bool& isFatalError, PlcStartKind& startKind, Reason& reason) override
    {
        isFatalError = false;
        startKind = PlcStartKind::None;
        reason = "";
        return false;
    }

    bool ShouldDelayPlcStart(std::uint32_t& timeout,
        Kiv::Plc::Commons::Services::Internal::DelayTimeoutBehaviour& behaviour, Reason& reason) override
    {
        timeout = 0;
        behaviour = Kiv::Plc::Commons::Services::Internal::DelayTimeoutBehaviour::None;
        reason = "";
        return false;
    }

    bool IsPlcStartDelayContinuing(bool) override { return true; }
};

} // namespace Kiv::Plc::Commons::Domain
