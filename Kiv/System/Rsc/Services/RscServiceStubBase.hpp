#pragma once

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"

#include <memory>
#include <utility>

namespace Kiv::System::Rsc::Services
{

// Owns the implementation a generated stub serves. TService is the service
// interface, so the stub calls through the implementation's virtual table and a
// security stub's check runs first.
template <class TService>
class RscServiceStubBase : public IRscServiceStub
{
public:
    RscServiceStubBase(const RscServiceStubBase&) = delete;
    RscServiceStubBase& operator=(const RscServiceStubBase&) = delete;

    TService& GetImplementation() const noexcept { return *implementation; }

protected:
    explicit RscServiceStubBase(std::unique_ptr<TService> implementation) : implementation(std::move(implementation))
    {
        if (this->implementation == nullptr)
        {
            throw Kiv::System::Commons::ArgumentNullException(
                Kiv::System::Commons::ArgumentNullException::defaultMessage, "implementation");
        }
    }

private:
    std::unique_ptr<TService> implementation;
};

} // namespace Kiv::System::Rsc::Services
