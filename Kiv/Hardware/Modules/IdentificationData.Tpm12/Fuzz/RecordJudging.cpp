// Judges arbitrary bytes as the TPM 1.2 device data record and reads every
// field as the modules do: a record ends in its texts or in the modules'
// exception, never in a read outside the record.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/Internal/TpmAccess.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/TrustedDataModule.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>

namespace
{

// The judging logs; nothing is written.
void EnsureRuntime()
{
    static const bool ready = [] {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Kiv::Hardware::Modules::IdentificationData::Tpm12;
    EnsureRuntime();
    Internal::TpmAccess access;
    access.JudgeNvData(data, size);
    IdentificationDataModule identity;
    TrustedDataModule trusted;
    try
    {
        identity.StoreRecord();
    }
    catch (const Kiv::Exception&)
    {
    }
    try
    {
        trusted.StoreRecord();
    }
    catch (const Kiv::Exception&)
    {
    }
    return 0;
}
