#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include <optional>
#include <string_view>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::StoreDirectories;
using Internal::StoreNameSanitizer;

static_assert(std::string_view(TrustStore::DirectorySeparator) == StoreDirectories::DirectorySeparator);

TrustStoreProvider::TrustStoreProvider() : stores(log, "TrustStoreProvider - New line filter")
{
}

TrustStoreProvider::TrustStoreProvider(const std::vector<String>& searchPaths) : TrustStoreProvider()
{
    this->stores.SetSearchPaths(searchPaths);
}

TrustStoreProvider::~TrustStoreProvider() = default;

void TrustStoreProvider::AddSearchPath(const String& path, bool isEditPath)
{
    this->stores.AddSearchPath(path, isEditPath);
}

bool TrustStoreProvider::TryGetTrustStore(const String& storeName, std::shared_ptr<TrustStore>& store)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        LogFormat(log, LogLevel::Error, "TrustStore name {0} is not allowed", this->stores.Filtered(storeName));
        return false;
    }
    const std::optional<String> path = this->stores.FindSearchPath(storeName);
    if (!path)
    {
        return false;
    }
    store = std::make_shared<TrustStore>(*path + TrustStore::DirectorySeparator + storeName);
    return true;
}

std::optional<String> TrustStoreProvider::FindStoreDirectory(const String& storeName) const
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        return std::nullopt;
    }
    const std::optional<String> path = this->stores.FindSearchPath(storeName);
    if (!path)
    {
        return std::nullopt;
    }
    return *path + TrustStore::DirectorySeparator + storeName;
}

std::shared_ptr<TrustStore> TrustStoreProvider::GetTrustStore(const String& storeName)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        throw ArgumentOutOfRangeException("TrustStore name {0} is not allowed", storeName);
    }
    std::shared_ptr<TrustStore> store;
    if (!this->TryGetTrustStore(storeName, store))
    {
        throw Io::NotExistException("TrustStore {0} does not exist", storeName);
    }
    return store;
}

SecurityConfigurationError TrustStoreProvider::AddStore(const String& storeName)
{
    return this->stores.Add(
        storeName,
        [&](const String& directory) {
            // The new store gets its sub-directories, not a store of the same
            // name that an earlier search path may hold (that one is not ours
            // to change, and the new one would stay without its lists).
            TrustStore(directory).CreateAllDirectories();
            LogFormat(log, LogLevel::Info, "TrustStore created with name: {0}", this->stores.Filtered(storeName));
        },
        {"Io Error while TrustStoreProvider::AddStore: {0}", "Exception while TrustStoreProvider::AddStore: {0}"});
}

SecurityConfigurationError TrustStoreProvider::RemoveStore(const String& storeName)
{
    const SecurityConfigurationError result = this->stores.Remove(storeName,
        {"Io Error while TrustStoreProvider::RemoveStore: {0}",
            "Exception while TrustStoreProvider::RemoveStore: {0}"});
    if (result == SecurityConfigurationError::None)
    {
        LogFormat(log, LogLevel::Info, "TrustStore deleted, name: {0}", this->stores.Filtered(storeName));
    }
    return result;
}

SecurityConfigurationError TrustStoreProvider::RenameStore(const String& oldName, const String& newName)
{
    const SecurityConfigurationError result = this->stores.Rename(oldName, newName,
        {"Io Error while TrustStoreProvider::RenameStore: {0}",
            "Exception while TrustStoreProvider::RenameStore: {0}"});
    if (result == SecurityConfigurationError::None)
    {
        LogFormat(log, LogLevel::Info, "TrustStore renamed from: {0}, to: {1}", this->stores.Filtered(oldName),
            this->stores.Filtered(newName));
    }
    return result;
}

std::vector<String> TrustStoreProvider::ListStores() const
{
    return this->stores.List();
}

} // namespace Kiv::System::Commons::Security
