// Decodes arbitrary bytes as the device data record of a TPM 2.0, as both
// modules do after reading the NV index: a record ends in its texts or in the
// system's exception (or the length error of a record too short for its
// header), never in a read outside the data.
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/NvArea.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/TrustedDataModule.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Kiv::Hardware::Modules::IdentificationData::Tpm2;
    // The modules log; the process set-up turns logging off.
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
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
