#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"

#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include <optional>
#include <string_view>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::StoreDirectories;
using Internal::StoreNameSanitizer;

static_assert(std::string_view(IdentityStore::DirectorySeparator) == StoreDirectories::DirectorySeparator);

IdentityStoreProvider::IdentityStoreProvider() : stores(log, "IdentityStoreProvider - New line filter")
{
}

IdentityStoreProvider::IdentityStoreProvider(const std::vector<String>& searchPaths)
    : IdentityStoreProvider()
{
    this->stores.SetSearchPaths(searchPaths);
}

IdentityStoreProvider::~IdentityStoreProvider() = default;

void IdentityStoreProvider::AddSearchPath(const String& path, bool isEditPath)
{
    this->stores.AddSearchPath(path, isEditPath);
}

bool IdentityStoreProvider::TryGetIdentityStore(
    const String& storeName, std::shared_ptr<IdentityStore>& store, IdentityStore::KeyMustExist keyMustExist)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        LogFormat(log, LogLevel::Error, "IdentityStore name {0} is not allowed", this->stores.Filtered(storeName));
        return false;
    }
    try
    {
        const std::optional<String> path = this->stores.FindSearchPath(storeName);
        if (path)
        {
            store = std::make_shared<IdentityStore>(*path, storeName, keyMustExist);
            return true;
        }
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Info, "TryGetIdentityStore failed with: {0}", this->stores.Filtered(e.GetMessage()));
    }
    return false;
}

SecurityConfigurationError IdentityStoreProvider::AddStore(String storeName)
{
    return this->stores.Add(
        storeName,
        [&](const String&) {
            // The new store itself, not one of the same name that an earlier
            // search path may hold.
            IdentityStore(this->stores.GetEditPath(), storeName, IdentityStore::KeyMustExist::No)
                .CreateAllDirectories();
        },
        {"Io Error while IdentityStoreProvider::AddStore: {0}",
            "Exception while IdentityStoreProvider::AddStore: {0}"});
}

SecurityConfigurationError IdentityStoreProvider::AddStore(const String& storeName, KeyPairType keyType)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    const SecurityConfigurationError added = this->AddStore(storeName);
    if (added != SecurityConfigurationError::None)
    {
        return added;
    }
    // The key goes into the store just made in the edit path: a store of the
    // same name in an earlier search path is read-only and must keep its key.
    try
    {
        IdentityStore store(this->stores.GetEditPath(), storeName, IdentityStore::KeyMustExist::No);
        return store.GenerateKeyPair(keyType);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception while IdentityStoreProvider::AddStore: {0}",
            this->stores.Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStoreProvider::RemoveStore(const String& storeName)
{
    return this->stores.Remove(storeName, {"Io Error while IdentityStoreProvider::RemoveStore: {0}",
                                              "Exception while IdentityStoreProvider::RemoveStore: {0}"});
}

SecurityConfigurationError IdentityStoreProvider::RenameStore(const String& oldName, const String& newName)
{
    // Any other failure logs the exception's message alone.
    return this->stores.Rename(oldName, newName, {"Io Error while IdentityStoreProvider::RenameStore: {0}", "{0}"});
}

std::vector<String> IdentityStoreProvider::ListStores() const
{
    return this->stores.List();
}

} // namespace Kiv::System::Commons::Security
