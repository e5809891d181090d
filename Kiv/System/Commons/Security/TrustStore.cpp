#include "Kiv/System/Commons/Security/TrustStore.hpp"

#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyFileWriter.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509CRLStack.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Stack.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Store.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509StoreCtx.hpp"
#include "Kiv/System/Commons/Security/Internal/PrivateFolder.hpp"

#include <openssl/asn1.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <ctime>
#include <utility>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::OpenSslError;

namespace
{

constexpr const char* CertificatePatterns[] = {"*.crt", "*.cer", "*.der"};
constexpr const char* CrlPatterns[] = {"*.pem", "*.crl"};
constexpr const char* CertificateExtension = ".der";
constexpr const char* CrlExtension = ".crl";
// OpenSSL's application-data slot of a verification context.
constexpr int StoreSlot = 0;

// Texts from certificates and from outside go into log lines on one line.
String OneLine(const String& text)
{
    static const Sanitization::Filters::StringFilter filter(
        Sanitization::Filters::StringFilterKind::NewLine, "TrustStore - New line filter");
    return filter.Apply(text);
}

unsigned long VerificationFlags(bool crlCheck, bool crlCheckChain)
{
    unsigned long flags = 0;
    if (crlCheck)
    {
        flags = X509_V_FLAG_CRL_CHECK;
    }
    if (crlCheckChain)
    {
        flags = X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL;
    }
    return flags;
}

} // namespace

TrustStore::TrustStore(const String& path) : path(path)
{
    this->Load(this->ListPath(TrustListDirectory), this->trustedCertificates);
    this->Load(this->ListPath(IssuerListDirectory), this->issuerCertificates);
    this->Load(this->ListPath(TrustedCrlDirectory), this->trustedCrls);
    this->Load(this->ListPath(IssuerCrlDirectory), this->issuerCrls);
}

TrustStore::TrustStore(
    const std::vector<Certificate>& trustedCertificates, const std::vector<Certificate>& issuerCertificates)
{
    // A certificate that holds nothing cannot be trusted nor complete a chain.
    for (const Certificate& certificate : trustedCertificates)
    {
        if (certificate.GetX509() != nullptr)
        {
            this->trustedCertificates.emplace(certificate.GetIdentifier(), certificate);
        }
    }
    for (const Certificate& certificate : issuerCertificates)
    {
        if (certificate.GetX509() != nullptr)
        {
            this->issuerCertificates.emplace(certificate.GetIdentifier(), certificate);
        }
    }
}

TrustStore::~TrustStore() = default;

String TrustStore::ListPath(const char* listDirectory) const
{
    return this->path + DirectorySeparator + listDirectory;
}

void TrustStore::CreateAllDirectories() const
{
    if (this->path.empty())
    {
        return;
    }
    Internal::PrivateFolder::Create(this->path);
    for (const char* listDirectory :
        {TrustListDirectory, IssuerListDirectory, TrustedCrlDirectory, IssuerCrlDirectory, RejectedDirectory})
    {
        Internal::PrivateFolder::Create(this->ListPath(listDirectory));
    }
}

void TrustStore::SetCRLCheck(bool checkCrl, bool checkCrlChain)
{
    this->crlCheck = checkCrl;
    this->crlCheckChain = checkCrlChain;
}

void TrustStore::SetHostNameToVerify(const String& hostNameOrIpAddress)
{
    this->hostNameToVerify = hostNameOrIpAddress;
}

void TrustStore::SetAcceptExpiredIssuer(bool accept)
{
    this->acceptExpiredIssuer = accept;
}

// Loading

void TrustStore::Load(const String& directory, CertificateMap& certificates)
{
    if (this->path.empty())
    {
        return;
    }
    if (!Io::Directory::Exists(directory))
    {
        LogFormat(log, LogLevel::Info, "Directory {0} does not exist. => Cannot load any Trusted Certificates",
            OneLine(directory));
        return;
    }
    certificates.clear();
    for (const char* pattern : CertificatePatterns)
    {
        this->AddFiles(certificates, directory, pattern);
    }
}

void TrustStore::Load(const String& directory, CrlMap& crls)
{
    if (this->path.empty() || !Io::Directory::Exists(directory))
    {
        return;
    }
    for (const char* pattern : CrlPatterns)
    {
        this->AddFiles(crls, directory, pattern);
    }
}

void TrustStore::AddFiles(CertificateMap& certificates, const String& directory, const char* pattern)
{
    // A list directory that cannot be read (or is no directory) yields no
    // entries; the enumerator logs why.
    const auto files = Io::Directory::TryGetSearchEnumerator(directory, pattern, false, true, false);
    while (files->MoveNext())
    {
        const String file = files->GetCurrent();
        try
        {
            Certificate certificate(file);
            if (!certificate.GetIdentifier().empty())
            {
                certificates.emplace(certificate.GetIdentifier(), std::move(certificate));
            }
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Info, "Certificate {0} could not be loaded: {1}", OneLine(file),
                OneLine(e.GetMessage()));
        }
    }
}

void TrustStore::AddFiles(CrlMap& crls, const String& directory, const char* pattern)
{
    const auto files = Io::Directory::TryGetSearchEnumerator(directory, pattern, false, true, false);
    while (files->MoveNext())
    {
        const String file = files->GetCurrent();
        try
        {
            CertificateRevocationList crl(file);
            if (!crl.GetIdentifier().empty())
            {
                crls.emplace(crl.GetIdentifier(), std::move(crl));
            }
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Info, "CRL {0} could not be loaded: {1}", OneLine(file), OneLine(e.GetMessage()));
        }
    }
}

// Validation

bool TrustStore::ValidateCertificate(
    const Certificate& certificate, const std::vector<Certificate>& untrustedChain, const DateTime& time)
{
    Internal::OpenSslX509Store store;
    for (const auto& [identifier, trusted] : this->trustedCertificates)
    {
        store.addCert(trusted.GetX509());
    }
    Internal::OpenSslX509Stack untrusted;
    for (const auto& [identifier, issuer] : this->issuerCertificates)
    {
        untrusted.AddCertificate(issuer.GetX509());
    }
    for (const Certificate& chainCertificate : untrustedChain)
    {
        untrusted.AddCertificate(chainCertificate.GetX509());
    }
    Internal::OpenSslX509CRLStack crls;
    for (const auto& [identifier, crl] : this->issuerCrls)
    {
        crls.AddCRL(crl.GetX509Crl());
    }
    for (const auto& [identifier, crl] : this->trustedCrls)
    {
        crls.AddCRL(crl.GetX509Crl());
    }
    X509_STORE_set_flags(
        store.Get(), VerificationFlags(this->crlCheck, this->crlCheckChain) | X509_V_FLAG_PARTIAL_CHAIN);
    // Whatever the additions above queued (a duplicate, a certificate
    // without content) is no reason of this verification.
    OpenSslError::ClearErrorStack();

    Internal::OpenSslX509StoreCtx context;
    if (context.Init(store, certificate, untrusted) != 1)
    {
        LogFormat(log, LogLevel::Info, "Certificate verification failed: cannot initialize storeCtx: {0}",
            OpenSslError::GetErrorMessage());
        return false;
    }
    if (this->crlCheck || this->crlCheckChain)
    {
        X509_STORE_CTX_set0_crls(context.Get(), crls.Get());
    }
    X509_STORE_CTX_set_ex_data(context.Get(), StoreSlot, this);
    X509_STORE_CTX_set_verify_cb(context.Get(), &TrustStore::VerifyCallbackStatic);

    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.Get());
    if (!this->hostNameToVerify.empty())
    {
        // A host name that cannot be required must not leave the check out.
        // An address is compared in its dotted form ("localhost" too).
        Net::IpAddress address;
        bool required = false;
        if (Net::IpAddress::TryParse(this->hostNameToVerify, address))
        {
            required = X509_VERIFY_PARAM_set1_ip_asc(parameters, address.ToString().CStr()) == 1;
        }
        else
        {
            // With its length, so that a NUL byte inside is refused, not cut.
            // The subject's common name is compared only when the
            // certificate names no DNS host among its alternative names.
            required = X509_VERIFY_PARAM_set1_host(
                           parameters, this->hostNameToVerify.data(), this->hostNameToVerify.size()) == 1;
        }
        if (!required)
        {
            LogFormat(log, LogLevel::Info, "Certificate verification failed: host name '{0}' cannot be verified: {1}",
                OneLine(this->hostNameToVerify), OpenSslError::GetErrorMessage());
            return false;
        }
    }
    X509_VERIFY_PARAM_set_time(parameters, static_cast<time_t>(time.ToUnixTime()));

    const int verified = X509_verify_cert(context.Get());
    if (verified == 1)
    {
        return true;
    }
    LogFormat(log, LogLevel::Info, "Certificate verification failed: certificate with subject '{0}' is invalid: {1}",
        OneLine(certificate.GetSubject()), X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.Get())));
    OpenSslError::ClearErrorStack();
    return false;
}

bool TrustStore::ValidateCertificate(const Certificate& certificate, const std::vector<Certificate>& untrustedChain)
{
    return this->ValidateCertificate(certificate, untrustedChain, DateTime::GetUtcNow());
}

bool TrustStore::ValidateCertificate(const Certificate& certificate, const DateTime& time)
{
    return this->ValidateCertificate(certificate, std::vector<Certificate>(), time);
}

int TrustStore::VerifyCallbackStatic(int preverified, X509_STORE_CTX* storeContext)
{
    const auto* store = static_cast<const TrustStore*>(X509_STORE_CTX_get_ex_data(storeContext, StoreSlot));
    if (store == nullptr)
    {
        return preverified;
    }
    return store->VerifyCallback(preverified, storeContext);
}

int TrustStore::VerifyCallback(int preverified, X509_STORE_CTX* storeContext) const
{
    if (preverified > 0)
    {
        return preverified;
    }
    const int depth = X509_STORE_CTX_get_error_depth(storeContext);
    if (!this->acceptExpiredIssuer || X509_STORE_CTX_get_error(storeContext) != X509_V_ERR_CERT_HAS_EXPIRED ||
        depth <= 0)
    {
        return 0;
    }
    // The issuer counts when it was still valid when the certificate below it
    // began to be.
    X509* issuer = X509_STORE_CTX_get_current_cert(storeContext);
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(storeContext);
    if (issuer == nullptr || chain == nullptr || depth > sk_X509_num(chain))
    {
        return 0;
    }
    const X509* issued = sk_X509_value(chain, depth - 1);
    int days = 0;
    int seconds = 0;
    if (issued == nullptr ||
        ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(issued), X509_get0_notAfter(issuer)) != 1)
    {
        return 0;
    }
    return days > 0 || (days == 0 && seconds > 0) ? 1 : 0;
}

// TLS

X509_STORE* TrustStore::CreateX509Store() const
{
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr)
    {
        OpenSslError::ClearErrorStack();
        return nullptr;
    }
    for (const auto& [identifier, certificate] : this->trustedCertificates)
    {
        if (X509_STORE_add_cert(store, certificate.GetX509()) != 1)
        {
            LogFormat(log, LogLevel::Info, "error while adding trusted certificate to Tls context {0}",
                OpenSslError::GetErrorMessage());
        }
    }
    for (const CrlMap* crls : {&this->issuerCrls, &this->trustedCrls})
    {
        for (const auto& [identifier, crl] : *crls)
        {
            if (X509_STORE_add_crl(store, crl.GetX509Crl()) != 1)
            {
                LogFormat(
                    log, LogLevel::Info, "error while adding crl to Tls context {0}", OpenSslError::GetErrorMessage());
            }
        }
    }
    if (this->crlCheck || this->crlCheckChain)
    {
        X509_VERIFY_PARAM* parameters = X509_VERIFY_PARAM_new();
        if (parameters == nullptr ||
            X509_VERIFY_PARAM_set_flags(parameters, VerificationFlags(this->crlCheck, this->crlCheckChain)) != 1 ||
            X509_STORE_set1_param(store, parameters) != 1)
        {
            // A store that would not check revocation as asked must not be used.
            X509_VERIFY_PARAM_free(parameters);
            X509_STORE_free(store);
            LogFormat(log, LogLevel::Error, "Cannot set the revocation check of the verification store: {0}",
                OpenSslError::GetErrorMessage());
            return nullptr;
        }
        X509_VERIFY_PARAM_free(parameters);
    }
    return store;
}

void TrustStore::InitSslContext(SSL_CTX* sslContext) const
{
    X509_STORE* store = this->CreateX509Store();
    if (store == nullptr)
    {
        return;
    }
    SSL_CTX_set_cert_store(sslContext, store);
}

// Changes

SecurityConfigurationError TrustStore::AddElement(SecurityListType listType, const std::vector<std::uint8_t>& bytes)
{
    switch (listType)
    {
    case SecurityListType::TrustList:
        return this->AddElement(this->trustedCertificates, this->ListPath(TrustListDirectory), bytes);
    case SecurityListType::IssuerList:
        return this->AddElement(this->issuerCertificates, this->ListPath(IssuerListDirectory), bytes);
    case SecurityListType::TrustCrlList:
        return this->AddElement(this->trustedCrls, this->ListPath(TrustedCrlDirectory), bytes);
    case SecurityListType::IssuerCrlList:
        return this->AddElement(this->issuerCrls, this->ListPath(IssuerCrlDirectory), bytes);
    }
    return SecurityConfigurationError::ListTypeNotSupported;
}

SecurityConfigurationError TrustStore::AddElement(
    CertificateMap& certificates, const String& directory, const std::vector<std::uint8_t>& bytes)
{
    try
    {
        Certificate certificate;
        certificate.LoadFromMemory(bytes, 0);
        const String identifier = certificate.GetIdentifier();
        certificates.emplace(identifier, certificate);
        // A store without directory keeps what it is given in memory only.
        if (!this->path.empty())
        {
            certificate.SaveToFileDer(directory + DirectorySeparator + identifier + CertificateExtension);
        }
        return SecurityConfigurationError::None;
    }
    catch (const ParseException&)
    {
        LogFormat(log, LogLevel::Error, "ParseException in TrustStore::addElementToCertificateMap");
        return SecurityConfigurationError::DecodeError;
    }
    catch (const Io::IoException&)
    {
        LogFormat(log, LogLevel::Error, "IoException in TrustStore::addElementToCertificateMap");
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception&)
    {
        LogFormat(log, LogLevel::Error, "Exception in TrustStore::addElementToCertificateMap");
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError TrustStore::AddElement(
    CrlMap& crls, const String& directory, const std::vector<std::uint8_t>& bytes)
{
    try
    {
        CertificateRevocationList crl;
        crl.LoadFromMemory(bytes);
        const String identifier = crl.GetIdentifier();
        crls.emplace(identifier, crl);
        if (!this->path.empty())
        {
            crl.SaveToFileDer(directory + DirectorySeparator + identifier + CrlExtension);
        }
        return SecurityConfigurationError::None;
    }
    catch (const ParseException&)
    {
        LogFormat(log, LogLevel::Error, "ParseException in TrustStore::addElementToCrlMap");
        return SecurityConfigurationError::DecodeError;
    }
    catch (const Io::IoException&)
    {
        LogFormat(log, LogLevel::Error, "IoException in TrustStore::addElementToCrlMap");
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception&)
    {
        LogFormat(log, LogLevel::Error, "Exception in TrustStore::addElementToCrlMap");
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError TrustStore::DeleteElement(SecurityListType listType, const String& identifier)
{
    switch (listType)
    {
    case SecurityListType::TrustList:
        return this->DeleteElement(
            this->trustedCertificates, this->ListPath(TrustListDirectory), CertificateExtension, identifier);
    case SecurityListType::IssuerList:
        return this->DeleteElement(
            this->issuerCertificates, this->ListPath(IssuerListDirectory), CertificateExtension, identifier);
    case SecurityListType::TrustCrlList:
        return this->DeleteElement(this->trustedCrls, this->ListPath(TrustedCrlDirectory), CrlExtension, identifier);
    case SecurityListType::IssuerCrlList:
        return this->DeleteElement(this->issuerCrls, this->ListPath(IssuerCrlDirectory), CrlExtension, identifier);
    }
    return SecurityConfigurationError::ListTypeNotSupported;
}

template <class Map>
SecurityConfigurationError TrustStore::DeleteElement(
    Map& entries, const String& directory, const char* extension, const String& identifier)
{
    const auto entry = entries.find(identifier);
    if (entry == entries.end())
    {
        return SecurityConfigurationError::ItemNotFound;
    }
    // A store without directory owns no files (its entries may come from
    // files of the caller's).
    if (!this->path.empty())
    {
        // The file the entry was read from, and the one AddElement writes
        // for it: an entry added through this object carries no file of its
        // own, and either file left behind would bring it back at the next
        // open. The identifier is a known one here, so the name stays inside
        // the directory.
        const String& loadedFrom = entry->second.GetFilePath();
        if (!loadedFrom.empty() && Io::File::Exists(loadedFrom))
        {
            Io::File::Delete(loadedFrom);
        }
        const String written = directory + DirectorySeparator + identifier + extension;
        if (written != loadedFrom && Io::File::Exists(written))
        {
            Io::File::Delete(written);
        }
    }
    entries.erase(entry);
    return SecurityConfigurationError::None;
}

// Listing

SecurityConfigurationError TrustStore::ListContent(SecurityListType listType, std::vector<ItemInfo>& items) const
{
    switch (listType)
    {
    case SecurityListType::TrustList:
        List(this->trustedCertificates, items);
        return SecurityConfigurationError::None;
    case SecurityListType::IssuerList:
        List(this->issuerCertificates, items);
        return SecurityConfigurationError::None;
    case SecurityListType::TrustCrlList:
        List(this->trustedCrls, items);
        return SecurityConfigurationError::None;
    case SecurityListType::IssuerCrlList:
        List(this->issuerCrls, items);
        return SecurityConfigurationError::None;
    }
    return SecurityConfigurationError::ListTypeNotSupported;
}

template <class Map>
void TrustStore::List(const Map& entries, std::vector<ItemInfo>& items)
{
    for (const auto& [identifier, entry] : entries)
    {
        items.push_back(entry.GetItemInfo());
    }
}

SecurityConfigurationError TrustStore::GeneratePemTrustList(const String& filePath) const
{
    try
    {
        const String folder = Io::Path::GetDirectoryName(filePath);
        if (!folder.empty() && !Io::Directory::Exists(folder))
        {
            Internal::PrivateFolder::Create(folder);
        }
        // Complete in memory, then one atomic replace: a failure leaves the
        // old list, never a missing or half-written one.
        std::vector<std::uint8_t> content;
        for (const auto& [identifier, certificate] : this->trustedCertificates)
        {
            const std::vector<std::uint8_t> pem = certificate.GetPemData();
            if (pem.empty())
            {
                throw Io::IoException("Certificate {0} cannot be written as PEM", identifier);
            }
            content.insert(content.end(), pem.begin(), pem.end());
        }
        // Owner-only like the store itself (an empty list is a valid one).
        bool openFailed = false;
        const int error =
            Internal::KeyFileWriter::TryWrite(filePath, content.data(), content.size(), openFailed, 0600);
        if (error != 0)
        {
            throw Io::IoException("Cannot write {0}: {1}", filePath, String(std::strerror(error)));
        }
        return SecurityConfigurationError::None;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "can't generate Pem TrustListFile into {0} for TrustStore {1}. Message: {2}",
            OneLine(filePath), OneLine(this->path), OneLine(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

} // namespace Kiv::System::Commons::Security
