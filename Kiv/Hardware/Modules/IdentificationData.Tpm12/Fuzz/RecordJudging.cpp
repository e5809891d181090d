// Judges arbitrary bytes as the TPM 1.2 device data record and reads every
// field as the modules do: a record ends in its texts or in the modules'
// exception, never in a read outside the record.
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/Internal/TpmAccess.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/TrustedDataModule.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Kiv::Hardware::Modules::IdentificationData::Tpm12;
    // The modules log; the process set-up turns logging off.
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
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
