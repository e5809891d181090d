#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"

#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::StoreNameSanitizer;

IdentityStoreProvider::IdentityStoreProvider()
    : newLineFilter(Sanitization::Filters::StringFilterKind::NewLine, "IdentityStoreProvider - New line filter")
{
}

IdentityStoreProvider::IdentityStoreProvider(const std::vector<String>& searchPaths)
    : IdentityStoreProvider()
{
    this->searchPaths = searchPaths;
}

IdentityStoreProvider::~IdentityStoreProvider() = default;

void IdentityStoreProvider::AddSearchPath(const String& path, bool isEditPath)
{
    this->searchPaths.push_back(path);
    if (isEditPath)
    {
        this->editPath = path;
    }
}

String IdentityStoreProvider::Filtered(const String& text) const
{
    return this->newLineFilter.Apply(text);
}

String IdentityStoreProvider::InEditPath(const String& storeName) const
{
    return this->editPath + IdentityStore::DirectorySeparator + storeName;
}

bool IdentityStoreProvider::TryGetIdentityStore(
    const String& storeName, std::shared_ptr<IdentityStore>& store, IdentityStore::KeyMustExist keyMustExist)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        LogFormat(log, LogLevel::Error, "IdentityStore name {0} is not allowed", this->Filtered(storeName));
        return false;
    }
    try
    {
        for (const String& path : this->searchPaths)
        {
            // An empty path (no edit path configured) would make "/" + name
            // a store, for example the world-writable "/tmp".
            if (path.empty())
            {
                continue;
            }
            if (Io::Directory::Exists(path + IdentityStore::DirectorySeparator + storeName))
            {
                store = std::make_shared<IdentityStore>(path, storeName, keyMustExist);
                return true;
            }
        }
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Info, "TryGetIdentityStore failed with: {0}", this->Filtered(e.GetMessage()));
    }
    return false;
}

SecurityConfigurationError IdentityStoreProvider::AddStore(String storeName)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    if (this->editPath.empty())
    {
        return SecurityConfigurationError::ReadOnly;
    }
    try
    {
        const String directory = this->InEditPath(storeName);
        if (Io::Directory::Exists(directory))
        {
            return SecurityConfigurationError::StoreExists;
        }
        Io::Directory::Create(directory);
        // The new store itself, not one of the same name that an earlier
        // search path may hold.
        IdentityStore(this->editPath, storeName, IdentityStore::KeyMustExist::No).CreateAllDirectories();
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "Io Error while IdentityStoreProvider::AddStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception while IdentityStoreProvider::AddStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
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
        IdentityStore store(this->editPath, storeName, IdentityStore::KeyMustExist::No);
        return store.GenerateKeyPair(keyType);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception while IdentityStoreProvider::AddStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStoreProvider::RemoveStore(const String& storeName)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    if (this->editPath.empty())
    {
        return SecurityConfigurationError::ReadOnly;
    }
    try
    {
        const String directory = this->InEditPath(storeName);
        if (!Io::Directory::Exists(directory))
        {
            return SecurityConfigurationError::StoreNotFound;
        }
        Io::Directory::Delete(directory);
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "Io Error while IdentityStoreProvider::RemoveStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception while IdentityStoreProvider::RemoveStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError IdentityStoreProvider::RenameStore(const String& oldName, const String& newName)
{
    if (!StoreNameSanitizer::CheckStoreName(oldName) || !StoreNameSanitizer::CheckStoreName(newName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    if (this->editPath.empty())
    {
        return SecurityConfigurationError::ReadOnly;
    }
    try
    {
        const String source = this->InEditPath(oldName);
        const String target = this->InEditPath(newName);
        if (!Io::Directory::Exists(source))
        {
            return SecurityConfigurationError::StoreNotFound;
        }
        if (Io::Directory::Exists(target))
        {
            return SecurityConfigurationError::StoreExists;
        }
        Io::Directory::Move(source, target, false);
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "Io Error while IdentityStoreProvider::RenameStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "{0}", this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

std::vector<String> IdentityStoreProvider::ListStores() const
{
    std::vector<String> names;
    for (const String& searchPath : this->searchPaths)
    {
        // Never searched (see TryGetIdentityStore).
        if (searchPath.empty())
        {
            continue;
        }
        String path = searchPath;
        if (path.size() > 1 && path.EndsWith(IdentityStore::DirectorySeparator))
        {
            path = path.substr(0, path.size() - 1);
        }
        const String prefix = path + IdentityStore::DirectorySeparator;
        const std::shared_ptr<Io::Directory::StringEnumerator> entries =
            Io::Directory::GetEnumerator(path, false, false, true);
        while (entries->MoveNext())
        {
            String entry = entries->GetCurrent();
            const String::size_type at = entry.find(prefix);
            if (at != String::npos)
            {
                entry = entry.substr(0, at) + entry.substr(at + prefix.size());
            }
            names.push_back(std::move(entry));
        }
    }
    return names;
}

} // namespace Kiv::System::Commons::Security
