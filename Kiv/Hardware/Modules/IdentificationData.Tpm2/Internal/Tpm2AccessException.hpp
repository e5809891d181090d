#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/CommonException.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// The text that tpm2-tss gives for a TSS return code.
String DecodeTss2Rc(std::uint32_t returnCode);

// A failure of the TPM 2.0 access layer.
class Tpm2AccessException : public System::Commons::CommonException
{
public:
    explicit Tpm2AccessException(const String& message);
    explicit Tpm2AccessException(String&& message);
    Tpm2AccessException(const String& message, const Kiv::Exception& inner);

    static Tpm2AccessException Create(const String& message);
    // "{message}\nTSS2_RC:{code:#x}.\nDecoded Error:\n{decoded}".
    static Tpm2AccessException Create(const String& message, std::uint32_t returnCode);

    std::shared_ptr<Kiv::Exception> Clone() const override;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
