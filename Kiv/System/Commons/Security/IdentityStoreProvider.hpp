#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/KeyPairType.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreDirectories.hpp"
#include "Kiv/System/Commons/Security/SecurityConfigurationError.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Commons::Security
{

// Where the process finds its identity stores: a list of folders searched in
// order (a store hides stores of the same name in later folders), and the
// folder in which stores are created, removed and renamed (empty: the stores
// are read-only). A store named N lives in the folder P + "/" + N; names pass
// Internal::StoreNameSanitizer first. An empty search path is kept in the
// list as configured but never searched: it would resolve store names
// against the file-system root.
//
// One per process, in the AppDomain. No locks: the paths are filled during the
// single-threaded start-up and only read afterwards; every lookup opens a new
// IdentityStore that belongs to the caller. Changes of one store directory
// from several threads or processes are not coordinated.
class IdentityStoreProvider : public Kiv::AppDomainSingleton<IdentityStoreProvider>,
                              private Diagnostics::Logging::Loggable<IdentityStoreProvider, true, false>
{
public:
    IdentityStoreProvider();
    explicit IdentityStoreProvider(const std::vector<String>& searchPaths);
    ~IdentityStoreProvider();

    IdentityStoreProvider(const IdentityStoreProvider&) = delete;
    IdentityStoreProvider& operator=(const IdentityStoreProvider&) = delete;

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
    // false (store unchanged) for a refused name, a missing store or a store
    // that cannot be opened (logged at Info).
    bool TryGetIdentityStore(const String& storeName, std::shared_ptr<IdentityStore>& store,
        IdentityStore::KeyMustExist keyMustExist);

    // UnknownError (refused name), ReadOnly, StoreExists, IOError; None with
    // an empty store directory in the edit path.
    SecurityConfigurationError AddStore(String storeName);
    // As AddStore, then the store's GenerateKeyPair result; the directory
    // stays when the key cannot be made.
    SecurityConfigurationError AddStore(const String& storeName, KeyPairType keyType);
    // Only stores of the edit path: StoreNotFound otherwise.
    SecurityConfigurationError RemoveStore(const String& storeName);
    SecurityConfigurationError RenameStore(const String& oldName, const String& newName);

    // The folder names inside every search path, in search-path order (a
    // name may occur once per path). The enumerator's exception for a search
    // path that cannot be read.
    std::vector<String> ListStores() const;

private:
    // The search and edit paths and the new-line filter of the logged texts.
    Internal::StoreDirectories stores;
};

} // namespace Kiv::System::Commons::Security
