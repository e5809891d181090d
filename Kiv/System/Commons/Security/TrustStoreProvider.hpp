#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"

#include <vector>

namespace Kiv::System::Commons::Security
{

// Where the process finds its trust stores: a list of folders searched in
// order, and the folder in which stores are created and changed (empty: the
// stores are read-only). One per process, in the AppDomain; filled during the
// single-threaded start-up and only read afterwards.
class TrustStoreProvider : public Kiv::AppDomainSingleton<TrustStoreProvider>
{
public:
    TrustStoreProvider() = default;
    ~TrustStoreProvider() = default;

    TrustStoreProvider(const TrustStoreProvider&) = delete;
    TrustStoreProvider& operator=(const TrustStoreProvider&) = delete;

    // Appends the folder to the search list; with isEditPath it also becomes
    // the folder where stores are created and changed.
    void AddSearchPath(const String& path, bool isEditPath);

    const std::vector<String>& GetSearchPaths() const noexcept
    {
        return this->searchPaths;
    }

    const String& GetEditPath() const noexcept
    {
        return this->editPath;
    }

private:
    std::vector<String> searchPaths;
    String editPath;
};

} // namespace Kiv::System::Commons::Security
