#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreDirectories.hpp"
#include "Kiv/System/Commons/Security/SecurityConfigurationError.hpp"
#include "Kiv/System/Commons/Security/TrustStore.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace Kiv::System::Commons::Security
{

// Where the process finds its trust stores: a list of folders searched in
// order (a store hides stores of the same name in later folders), and the
// folder in which stores are created, removed and renamed (empty: the stores
// are read-only). A store named N lives in the folder P + "/" + N; names pass
// Internal::StoreNameSanitizer first, so an empty or unknown name never
// stands for "no store". An empty search path is kept in the list as
// configured but never searched nor listed: it would resolve store names
// against the file-system root ("tmp" would be "/tmp").
//
// One per process, in the AppDomain. No locks: the paths are filled during the
// single-threaded start-up and only read afterwards; every lookup opens a new
// TrustStore that belongs to the caller. Changes of one store directory from
// several threads or processes are not coordinated.
class TrustStoreProvider : public Kiv::AppDomainSingleton<TrustStoreProvider>,
                           private Diagnostics::Logging::Loggable<TrustStoreProvider, true, false>
{
public:
    TrustStoreProvider();
    explicit TrustStoreProvider(const std::vector<String>& searchPaths);
    ~TrustStoreProvider();

    TrustStoreProvider(const TrustStoreProvider&) = delete;
    TrustStoreProvider& operator=(const TrustStoreProvider&) = delete;

    // Appends the folder to the search list as given; with isEditPath it also
    // becomes the folder where stores are created and changed.
    void AddSearchPath(const String& path, bool isEditPath);

    const std::vector<String>& GetSearchPaths() const noexcept
    {
        return this->stores.GetSearchPaths();
    }

    const String& GetEditPath() const noexcept
    {
        return this->stores.GetEditPath();
    }

    // True with a newly opened store of the first search path that has it;
    // false (store unchanged) for a refused name (logged at Error) or a
    // missing store.
    bool TryGetTrustStore(const String& storeName, std::shared_ptr<TrustStore>& store);
    // The directory TryGetTrustStore would open, without opening it; nothing
    // for a refused name or a missing store.
    std::optional<String> FindStoreDirectory(const String& storeName) const;
    // ArgumentOutOfRangeException "TrustStore name {0} is not allowed",
    // Io::NotExistException "TrustStore {0} does not exist".
    std::shared_ptr<TrustStore> GetTrustStore(const String& storeName);

    // In the edit path. UnknownError (refused name), ReadOnly (no edit path),
    // StoreExists, IOError; None.
    SecurityConfigurationError AddStore(const String& storeName);
    // UnknownError, ReadOnly, StoreNotFound (stores of other search paths are
    // never removed), IOError; None.
    SecurityConfigurationError RemoveStore(const String& storeName);
    // UnknownError, ReadOnly, StoreNotFound, StoreExists, IOError; None.
    SecurityConfigurationError RenameStore(const String& oldName, const String& newName);

    // The directories directly below every search path, grouped by search
    // path in order; duplicates are kept. InvalidOperationException "Creation
    // of the directory enumerator failed." when a search path cannot be read.
    std::vector<String> ListStores() const;

private:
    // The search and edit paths and the new-line filter of the logged texts.
    Internal::StoreDirectories stores;
};

} // namespace Kiv::System::Commons::Security
