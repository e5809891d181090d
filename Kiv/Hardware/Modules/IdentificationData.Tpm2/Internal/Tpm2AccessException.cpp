#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"

#include "Kiv/System/Commons/ExceptionTypeId.hpp"

#include <tss2/tss2_rc.h>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::ExceptionTypeId;

String DecodeTss2Rc(std::uint32_t returnCode)
{
    const char* text = Tss2_RC_Decode(returnCode);
    return String(text != nullptr ? text : "");
}

Tpm2AccessException::Tpm2AccessException(const String& message)
    : CommonException(ExceptionTypeId::Common, String(message), 0)
{
}

Tpm2AccessException::Tpm2AccessException(String&& message)
    : CommonException(ExceptionTypeId::Common, std::move(message), 0)
{
}

Tpm2AccessException::Tpm2AccessException(const String& message, const Kiv::Exception& inner)
    : CommonException(ExceptionTypeId::Common, message, inner, 0)
{
}

Tpm2AccessException Tpm2AccessException::Create(const String& message)
{
    return Tpm2AccessException(message);
}

Tpm2AccessException Tpm2AccessException::Create(const String& message, std::uint32_t returnCode)
{
    return Tpm2AccessException(
        String::Format("{0}\nTSS2_RC:{1:#x}.\nDecoded Error:\n{2}", message, returnCode, DecodeTss2Rc(returnCode)));
}

std::shared_ptr<Kiv::Exception> Tpm2AccessException::Clone() const
{
    return std::make_shared<Tpm2AccessException>(*this);
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
