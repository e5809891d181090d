#include "Tools/overlaycrypt/Tpm2Token.hpp"

#include "Tools/overlaycrypt/Tpm2Access.hpp"

namespace Tools::overlaycrypt {

Tpm2Token::Tpm2Token(std::string tcti, std::string versionFile)
    : tcti(std::move(tcti))
    , versionFile(std::move(versionFile))
{
}

bool Tpm2Token::IsAvaliable()
{
    std::string version = ReadTpmVersion(versionFile);
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "Tpm2Token::IsAvaliable testing tpmversion: \"{}\"", version);
    return version == "2" || version == "2.0";
}

void Tpm2Token::StoreSecret(TolvaneTokenInfo& info, const Bytes& secret)
{
    Tpm2Access access(tcti);
    access.CreatePrimary();
    access.StartAuthSession();
    auto object = access.CreateSealingObject(secret);
    info.SetData("tpm2public", Base64Encode(object->MarshalPublic()));
    info.SetData("tpm2private", Base64Encode(object->MarshalPrivate()));
}

Bytes Tpm2Token::GetSecret(const TolvaneTokenInfo& info)
{
    Bytes publicBytes = Base64Decode(info.GetData("tpm2public"));
    Bytes privateBytes = Base64Decode(info.GetData("tpm2private"));
    Tpm2ObjectData object(publicBytes, privateBytes);
    Tpm2Access access(tcti);
    access.CreatePrimary();
    access.StartAuthSession();
    return access.Unseal(object);
}

} // namespace Tools::overlaycrypt
