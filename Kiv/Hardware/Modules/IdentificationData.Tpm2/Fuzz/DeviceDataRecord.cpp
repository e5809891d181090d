// Decodes arbitrary bytes as the device data record of a TPM 2.0, as both
// modules do after reading the NV index: a record ends in its texts or in the
// system's exception (or the length error of a record too short for its
// header), never in a read outside the data.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/NvArea.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/TrustedDataModule.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace
{

// The header check logs its warnings; nothing is written.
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
    using namespace Kiv::Hardware::Modules::IdentificationData::Tpm2;
    EnsureRuntime();
    const Internal::NvArea area(std::vector<std::uint8_t>(data, data + size));
    IdentificationDataModule identity;
    TrustedDataModule trusted;
    try
    {
        identity.StoreRecord(area);
    }
    catch (const Kiv::Exception&)
    {
    }
    catch (const std::length_error&)
    {
    }
    try
    {
        trusted.StoreRecord(area);
    }
    catch (const Kiv::Exception&)
    {
    }
    catch (const std::length_error&)
    {
    }
    return 0;
}
