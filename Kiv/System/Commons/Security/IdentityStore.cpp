#include "Kiv/System/Commons/Security/IdentityStore.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/Internal/CertificateFileWriter.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyFileWriter.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyPairNull.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Name.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509REQ.hpp"
#include "Kiv/System/Commons/Security/Internal/PrivateFolder.hpp"
#include "Kiv/System/Commons/Security/KeyPairTpm.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::OpenSslBio;
using Internal::OpenSslError;

namespace
{

constexpr std::size_t maxPemDataSize = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// What OpenSSL demands of every context that presents an identity: no
// protocol before TLS 1.2, and at least 112 bits of security (RSA and DH of
// 2048 bits, no SHA-1 signatures).
constexpr int minimumSecurityLevel = 2;

// White space of the classic "C" locale.
bool IsSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool OnlySpaceFrom(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes.size())), bytes.end(),
        [](std::uint8_t c) { return IsSpace(c); });
}

// Replaced in one rename: a failed write leaves the old file whole. Every
// failure is an Io::IoException.
void WriteCertificateFile(const String& path, const std::vector<std::uint8_t>& bytes)
{
    Internal::CertificateFileWriter::Write(
        path, bytes, "Can not open file {0} to write Pem Certificate", "Writing Certificate PEM file {0} failed");
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace

String ParseHandlefile(const String& path)
{
    // Close-on-exec ("e"): a child started meanwhile must not inherit it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
    if (!file)
    {
        return String();
    }
    std::string content;
    char block[256];
    for (std::size_t read = 0; (read = std::fread(block, 1, sizeof block, file.get())) > 0;)
    {
        content.append(block, read);
    }
    const auto isSpace = [](char c) { return IsSpace(static_cast<std::uint8_t>(c)); };
    const auto first = std::find_if_not(content.begin(), content.end(), isSpace);
    const auto last = std::find_if_not(content.rbegin(), content.rend(), isSpace).base();
    return first < last ? String(std::string(first, last)) : String();
}

bool IsValidHandle(const String& text)
{
    return text.StartsWith("0x81");
}

IdentityStore::IdentityStore(const String& baseDirectory, const String& storeName, KeyMustExist keyMustExist)
    : storePath(baseDirectory + DirectorySeparator + storeName),
      keyPair(std::make_shared<Internal::KeyPairNull>())
{
    this->loadKeyPair(keyMustExist);
    const String certificatePath = this->FilePath(CertificateFileName);
    if (Io::File::Exists(certificatePath))
    {
        this->loadCertWithChain(certificatePath);
    }
}

IdentityStore::~IdentityStore() = default;

String IdentityStore::FilePath(const char* fileName) const
{
    return this->storePath + DirectorySeparator + fileName;
}

void IdentityStore::CreateAllDirectories() const
{
    if (!this->storePath.empty())
    {
        Internal::PrivateFolder::Create(this->storePath);
    }
}

bool IdentityStore::loadKeyPair(KeyMustExist keyMustExist)
{
    if (this->LoadSoftwareKeyPair() || this->LoadHardwareKeyPair())
    {
        return true;
    }
    this->keyPair = std::make_shared<Internal::KeyPairNull>();
    if (keyMustExist == KeyMustExist::Yes)
    {
        throw Io::NotExistException("No Keyfile (neither {0} nor {1}) found in IdentityStore: {2}", KeyFileName,
            TpmKeyFileName, this->storePath);
    }
    return false;
}

bool IdentityStore::LoadSoftwareKeyPair()
{
    const String path = this->FilePath(KeyFileName);
    if (!Io::File::Exists(path))
    {
        return false;
    }
    auto loaded = std::make_shared<KeyPair>();
    loaded->LoadFromFile(path);
    this->keyPair = std::move(loaded);
    return true;
}

bool IdentityStore::LoadHardwareKeyPair()
{
    const String path = this->FilePath(TpmKeyFileName);
    if (!Io::File::Exists(path))
    {
        return false;
    }
    auto loaded = std::make_shared<KeyPairTpm>();
    const String handle = ParseHandlefile(path);
    if (IsValidHandle(handle))
    {
        loaded->LoadFromHandle(handle);
    }
    else
    {
        loaded->LoadFromFile(path);
    }
    this->keyPair = std::move(loaded);
    return true;
}

void IdentityStore::loadCertWithChain(const String& path)
{
    if (!Io::File::Exists(path))
    {
        throw Io::NotExistException("Error Certificate file: {0} does not exist", path);
    }
    OpenSslBio bio(BIO_s_file());
    if (BIO_read_filename(bio.Get(), path.c_str()) <= 0)
    {
        OpenSslError::ClearErrorStack();
        throw Io::IoException("Can not open certificate file {0}", path);
    }
    std::int32_t offset = 0;
    Certificate loaded;
    if (!loaded.TryLoadFromBio(bio, offset))
    {
        throw Io::IoException("Can not load certificate file {0}", path);
    }
    std::vector<Certificate> loadedChain;
    for (;;)
    {
        Certificate issuer;
        // The first block that is no certificate (trailing white space, the
        // end of the file) ends the chain.
        if (!issuer.TryLoadFromBio(bio, offset))
        {
            break;
        }
        LogFormat(log, LogLevel::Debug, "Add cert: {0}", issuer.GetSubject());
        loadedChain.push_back(std::move(issuer));
    }
    this->certificate = std::move(loaded);
    this->chain = std::move(loadedChain);
}

void IdentityStore::save()
{
    std::vector<std::uint8_t> bytes = this->certificate.GetPemData();
    for (const Certificate& issuer : this->chain)
    {
        Append(bytes, issuer.GetPemData());
    }
    WriteCertificateFile(this->FilePath(CertificateFileName), bytes);
}

bool IdentityStore::HasCertificate() const
{
    return Io::File::Exists(this->FilePath(CertificateFileName));
}

std::vector<std::uint8_t> IdentityStore::GetPemCertificate() const
{
    return this->HasCertificate() ? this->certificate.GetPemData() : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> IdentityStore::GetDerCertificate() const
{
    return this->HasCertificate() ? this->certificate.GetDerData() : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> IdentityStore::GetPemCertificateWithChain() const
{
    if (!this->HasCertificate())
    {
        return {};
    }
    std::vector<std::uint8_t> bytes = this->certificate.GetPemData();
    for (const Certificate& issuer : this->chain)
    {
        Append(bytes, issuer.GetPemData());
    }
    return bytes;
}

std::vector<std::uint8_t> IdentityStore::GetDerCertificateWithChain() const
{
    if (!this->HasCertificate())
    {
        return {};
    }
    std::vector<std::uint8_t> bytes = this->certificate.GetDerData();
    for (const Certificate& issuer : this->chain)
    {
        Append(bytes, issuer.GetDerData());
    }
    return bytes;
}

std::vector<std::vector<std::uint8_t>> IdentityStore::GetIssuerPemCertificates() const
{
    std::vector<std::vector<std::uint8_t>> certificates;
    certificates.reserve(this->chain.size());
    for (const Certificate& issuer : this->chain)
    {
        certificates.push_back(issuer.GetPemData());
    }
    return certificates;
}

std::vector<std::uint8_t> IdentityStore::GetPublicKey() const
{
    return this->keyPair->GetPublicKey();
}

std::vector<std::uint8_t> IdentityStore::GenerateCSR() const
{
    try
    {
        EVP_PKEY* key = this->keyPair->GetKey().Get();
        Internal::OpenSslX509REQ request;
        Internal::OpenSslX509Name subject;
        OpenSslBio bio(BIO_s_mem());
        char* data = nullptr;
        long length = 0;
        if (subject.AddEntryByTxt("CN", "Tolvane") == 1 && X509_REQ_set_pubkey(request.Get(), key) == 1 &&
            X509_REQ_set_subject_name(request.Get(), subject.Get()) == 1 &&
            X509_REQ_sign(request.Get(), key, EVP_sha256()) > 0 &&
            PEM_write_bio_X509_REQ(bio.Get(), request.Get()) == 1 &&
            (length = BIO_get_mem_data(bio.Get(), &data)) > 0 && data != nullptr)
        {
            return std::vector<std::uint8_t>(data, data + length);
        }
    }
    catch (const Kiv::Exception&)
    {
        // An OpenSSL object that could not be made: no request either.
    }
    OpenSslError::ClearErrorStack();
    return {};
}

SecurityConfigurationError IdentityStore::GenerateKeyPair(KeyPairType type)
{
    if (type != KeyPairType::RSA_2048 && type != KeyPairType::RSA_4096)
    {
        return SecurityConfigurationError::KeyTypeNotSupported;
    }
    try
    {
        auto generated = std::make_shared<KeyPair>();
        // Raises when OpenSSL cannot make the key: the old "key.pem" is then
        // not touched, and a failed write keeps it too (atomic, 0600).
        generated->GenerateKeyPair(type);
        generated->WriteToFile(this->FilePath(KeyFileName));
        this->keyPair = std::move(generated);
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::GenerateKeyPair failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::GenerateKeyPair failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStore::SetCertificate(const std::vector<std::uint8_t>& pemData)
{
    if (pemData.size() > maxPemDataSize)
    {
        throw ArgumentOutOfRangeException(
            "pemData is too large (size={0} must not be larger than {1})", pemData.size(), maxPemDataSize);
    }
    try
    {
        // At least one certificate; white space after the last one (a line
        // break or blank lines at the end of a PEM bundle) is no error. Empty
        // data is refused here, before the file is replaced by nothing.
        std::int32_t offset = 0;
        Certificate scratch;
        do
        {
            offset = scratch.LoadFromMemory(pemData, offset);
        } while (offset >= 0 && static_cast<std::size_t>(offset) < pemData.size() &&
                 !OnlySpaceFrom(pemData, static_cast<std::size_t>(offset)));
    }
    catch (const ParseException& e)
    {
        LogFormat(log, LogLevel::Error, "ParseException in IdentityStore::SetCertificate{0}", e.GetMessage());
        return SecurityConfigurationError::DecodeError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception in IdentityStore::SetCertificate{0}", e.GetMessage());
        return SecurityConfigurationError::UnknownError;
    }
    const String path = this->FilePath(CertificateFileName);
    WriteCertificateFile(path, pemData);
    this->loadCertWithChain(path);
    return SecurityConfigurationError::None;
}

SecurityConfigurationError IdentityStore::SetKeyPair(const std::vector<std::uint8_t>& pemData)
{
    try
    {
        KeyPair scratch;
        scratch.LoadFromMemory(pemData);
    }
    catch (const Kiv::Exception&)
    {
        LogFormat(log, LogLevel::Error, "Decode error in IdentityStore::SetKeyPair");
        return SecurityConfigurationError::DecodeError;
    }
    try
    {
        // Owner-only from the first byte, replaced in one rename.
        Internal::KeyFileWriter::Write(this->FilePath(KeyFileName), pemData);
        this->loadKeyPair(KeyMustExist::Yes);
        return SecurityConfigurationError::None;
    }
    catch (const Io::NotExistException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::SetKeyPair failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::ItemNotFound;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::SetKeyPair failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::SetKeyPair failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStore::AddElement(SecurityListType listType, const std::vector<std::uint8_t>& bytes)
{
    if (listType != SecurityListType::IssuerList || !this->HasCertificate())
    {
        return SecurityConfigurationError::ListTypeNotSupported;
    }
    try
    {
        Certificate issuer;
        issuer.LoadFromMemory(bytes, 0);
        this->chain.push_back(std::move(issuer));
        this->save();
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::AddElement failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::IOError;
    }
    catch (const ParseException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::AddElement failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::DecodeError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::AddElement failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStore::DeleteElement(SecurityListType listType, const String& identifier)
{
    if (listType != SecurityListType::IssuerList)
    {
        return SecurityConfigurationError::ListTypeNotSupported;
    }
    const auto found = std::find_if(this->chain.begin(), this->chain.end(),
        [&identifier](const Certificate& issuer) { return issuer.GetIdentifier() == identifier; });
    if (found == this->chain.end())
    {
        return SecurityConfigurationError::None;
    }
    this->chain.erase(found);
    try
    {
        this->save();
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::DeleteElement failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::IOError;
    }
    catch (const ParseException& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::DeleteElement failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::DecodeError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "IdentityStore::DeleteElement failed with: {0}", e.GetMessage());
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStore::ListContent(SecurityListType listType, std::vector<ItemInfo>& items) const
{
    switch (listType)
    {
    case SecurityListType::TrustList:
        this->listIdentityCert(items);
        return SecurityConfigurationError::None;
    case SecurityListType::IssuerList:
        this->listIssuerList(items);
        return SecurityConfigurationError::None;
    default:
        return SecurityConfigurationError::ListTypeNotSupported;
    }
}

void IdentityStore::listIdentityCert(std::vector<ItemInfo>& items) const
{
    if (this->HasCertificate())
    {
        items.push_back(this->certificate.GetItemInfo());
    }
}

void IdentityStore::listIssuerList(std::vector<ItemInfo>& items) const
{
    for (const Certificate& issuer : this->chain)
    {
        items.push_back(issuer.GetItemInfo());
    }
}

void IdentityStore::InitSslContext(ssl_ctx_st* context) const
{
    if (context == nullptr)
    {
        throw ArgumentNullException("context");
    }
    // OpenSSL takes a key object without key material and fails only in
    // the handshake; a store without key must not get that far.
    if (EVP_PKEY_get_base_id(this->keyPair->GetKey().Get()) == EVP_PKEY_NONE)
    {
        throw InvalidOperationException(
            "Initiliasing the SSL_CTX with the private key failed with: {0}", "the identity store has no key");
    }
    // Raised before key and certificate go in, so that OpenSSL's checks of
    // key sizes and signature digests apply to them. A context that asks
    // for more keeps it.
    if (SSL_CTX_get_security_level(context) < minimumSecurityLevel)
    {
        SSL_CTX_set_security_level(context, minimumSecurityLevel);
    }
    const long minimumVersion = SSL_CTX_get_min_proto_version(context);
    if ((minimumVersion == 0 || minimumVersion < TLS1_2_VERSION) &&
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1)
    {
        throw InvalidOperationException(
            "InitSslContext: TLS 1.2 cannot be set as the lowest version: {0}", OpenSslError::GetErrorMessage());
    }

    this->keyPair->InitSslContext(context);
    if (const auto* tpmKeyPair = dynamic_cast<const KeyPairTpm*>(this->keyPair.get()))
    {
        tpmKeyPair->SetSupportedSignatureAlgorithms(context);
    }
    if (SSL_CTX_use_certificate(context, this->certificate.GetX509()) != 1)
    {
        LogFormat(log, LogLevel::Warning, "InitSslContext: SSL_CTX certificate not loaded correctly");
        OpenSslError::ClearErrorStack();
    }
    for (const Certificate& issuer : this->chain)
    {
        X509* duplicate = X509_dup(issuer.GetX509());
        // The context owns the duplicate only when it took it.
        if (duplicate == nullptr || SSL_CTX_add0_chain_cert(context, duplicate) != 1)
        {
            X509_free(duplicate);
            LogFormat(log, LogLevel::Warning, "InitSslContext: chain certificate '{0}' not added: {1}",
                issuer.GetSubject(), OpenSslError::GetErrorMessage());
        }
    }
    if (SSL_CTX_check_private_key(context) != 1)
    {
        LogFormat(log, LogLevel::Warning, "InitSslContext: SSL_CTX private key not verifiable for loaded certificate");
        OpenSslError::ClearErrorStack();
    }
}

bool IdentityStore::VerifyCertMatchesWithPrivateKey() const
{
    X509* x509 = this->certificate.GetX509();
    if (x509 == nullptr)
    {
        return false;
    }
    const EVP_PKEY* publicKey = X509_get0_pubkey(x509);
    if (publicKey == nullptr)
    {
        OpenSslError::ClearErrorStack();
        LogFormat(log, LogLevel::Warning, "Missing certificate in identity store {0}",
            this->FilePath(CertificateFileName));
        return false;
    }
    const bool matches = EVP_PKEY_eq(publicKey, this->keyPair->GetKey().Get()) == 1;
    OpenSslError::ClearErrorStack();
    return matches;
}

} // namespace Kiv::System::Commons::Security
