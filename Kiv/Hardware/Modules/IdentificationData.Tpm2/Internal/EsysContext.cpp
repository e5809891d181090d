#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysContext.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"

#include <tss2/tss2_tctildr.h>

#include <utility>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

namespace
{

constexpr const char* initializeFailed =
    "Could not initalize context. Is the TPM-driver loaded or the tpm started by the resource deamon?";

} // namespace

EsysContext::EsysContext(const String& tcti)
{
    if (!tcti.empty())
    {
        const TSS2_RC rc = Tss2_TctiLdr_Initialize(tcti.CStr(), &this->tctiContext);
        if (rc != TSS2_RC_SUCCESS)
        {
            this->tctiContext = nullptr;
            throw Tpm2AccessException::Create(initializeFailed, rc);
        }
    }
    const TSS2_RC rc = Esys_Initialize(&this->context, this->tctiContext, nullptr);
    if (rc != TSS2_RC_SUCCESS)
    {
        this->Release();
        throw Tpm2AccessException::Create(initializeFailed, rc);
    }
}

EsysContext::EsysContext(ESYS_CONTEXT* context) noexcept : context(context)
{
}

EsysContext::EsysContext(EsysContext&& other) noexcept
    : context(std::exchange(other.context, nullptr)), tctiContext(std::exchange(other.tctiContext, nullptr))
{
}

EsysContext& EsysContext::operator=(EsysContext&& other) noexcept
{
    if (this != &other)
    {
        this->Release();
        this->context = std::exchange(other.context, nullptr);
        this->tctiContext = std::exchange(other.tctiContext, nullptr);
    }
    return *this;
}

EsysContext::~EsysContext()
{
    this->Release();
}

void EsysContext::Release() noexcept
{
    if (this->context != nullptr)
    {
        // Esys_Finalize frees the context and sets the pointer to null.
        Esys_Finalize(&this->context);
        this->context = nullptr;
    }
    if (this->tctiContext != nullptr)
    {
        Tss2_TctiLdr_Finalize(&this->tctiContext);
        this->tctiContext = nullptr;
    }
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
