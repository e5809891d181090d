#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/IdentificationDataModule.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <array>
#include <cstring>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
{

using System::Commons::InvalidOperationException;

namespace
{

using Getter = std::int32_t (Internal::TpmAccess::*)(char*, std::uint32_t) const;

String ReadField(const Internal::TpmAccess& access, Getter getter, const char* failure)
{
    std::array<char, 100> buffer{};
    const std::int32_t code = (access.*getter)(buffer.data(), buffer.size());
    if (code != 0)
    {
        throw InvalidOperationException(failure, code);
    }
    return String(std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size())));
}

} // namespace

void IdentificationDataModule::SetupSettings(
    const Commons::Settings::ModuleSettings&, const Commons::Modules::HardwareModuleProvider&)
{
    const std::int32_t code = this->tpmAccess.InitNvData();
    if (code != 0)
    {
        throw InvalidOperationException("Could not read TPM NV-Data. Error {0}", code);
    }
    this->StoreRecord();
    std::array<std::uint8_t, 100> digest{};
    std::uint32_t length = digest.size();
    const std::int32_t idCode = this->tpmAccess.GetUniqueHardwareId(digest.data(), length);
    if (idCode != 0)
    {
        throw InvalidOperationException("Could not read UniqueHardwareId from TPM. Error {0}", idCode);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i)
    {
        text.push_back(digits[digest[i] >> 4]);
        text.push_back(digits[digest[i] & 0x0F]);
    }
    this->uniqueHardwareId = String(text);
}

void IdentificationDataModule::StoreRecord()
{
    using Internal::TpmAccess;
    this->vendorName = ReadField(this->tpmAccess, &TpmAccess::GetVendorName, "Could not read VendorName. Error {0}");
    this->articleName = ReadField(this->tpmAccess, &TpmAccess::GetArticleName, "Could not read ArticleName. Error {0}");
    this->articleNumber =
        ReadField(this->tpmAccess, &TpmAccess::GetArticleNumber, "Could not read ArticleNumber. Error {0}");
    this->serialNumber =
        ReadField(this->tpmAccess, &TpmAccess::GetSerialNumber, "Could not read SerialNumber. Error {0}");
    this->hardwareVersion =
        ReadField(this->tpmAccess, &TpmAccess::GetHardwareVersion, "Could not read HardwareVersion. Error {0}");
    this->cloudUuid = ReadField(this->tpmAccess, &TpmAccess::GetCloudUuid, "Could not read CloudUuid. Error {0}");
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
