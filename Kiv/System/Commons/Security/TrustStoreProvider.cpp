#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include <utility>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::StoreNameSanitizer;

TrustStoreProvider::TrustStoreProvider()
    : newLineFilter(Sanitization::Filters::StringFilterKind::NewLine, "TrustStoreProvider - New line filter")
{
}

TrustStoreProvider::TrustStoreProvider(const std::vector<String>& searchPaths) : TrustStoreProvider()
{
    this->searchPaths = searchPaths;
}

TrustStoreProvider::~TrustStoreProvider() = default;

void TrustStoreProvider::AddSearchPath(const String& path, bool isEditPath)
{
    this->searchPaths.push_back(path);
    if (isEditPath)
    {
        this->editPath = path;
    }
}

String TrustStoreProvider::Filtered(const String& text) const
{
    return this->newLineFilter.Apply(text);
}

String TrustStoreProvider::InEditPath(const String& storeName) const
{
    return this->editPath + TrustStore::DirectorySeparator + storeName;
}

bool TrustStoreProvider::TryGetTrustStore(const String& storeName, std::shared_ptr<TrustStore>& store)
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        LogFormat(log, LogLevel::Error, "TrustStore name {0} is not allowed", this->Filtered(storeName));
        return false;
    }
    for (const String& path : this->searchPaths)
    {
        // An empty path (no edit path configured) would make "/" + name a
        // store, for example the world-writable "/tmp".
        if (path.empty())
        {
            continue;
        }
        const String directory = path + TrustStore::DirectorySeparator + storeName;
        if (Io::Directory::Exists(directory))
        {
            store = std::make_shared<TrustStore>(directory);
            return true;
        }
    }
    return false;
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
        // The new store gets its sub-directories, not a store of the same
        // name that an earlier search path may hold (that one is not ours to
        // change, and the new one would stay without its lists).
        TrustStore(directory).CreateAllDirectories();
        LogFormat(log, LogLevel::Info, "TrustStore created with name: {0}", this->Filtered(storeName));
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(
            log, LogLevel::Error, "Io Error while TrustStoreProvider::AddStore: {0}", this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(
            log, LogLevel::Error, "Exception while TrustStoreProvider::AddStore: {0}", this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError TrustStoreProvider::RemoveStore(const String& storeName)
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
        LogFormat(log, LogLevel::Info, "TrustStore deleted, name: {0}", this->Filtered(storeName));
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "Io Error while TrustStoreProvider::RemoveStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception while TrustStoreProvider::RemoveStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError TrustStoreProvider::RenameStore(const String& oldName, const String& newName)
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
        LogFormat(log, LogLevel::Info, "TrustStore renamed from: {0}, to: {1}", this->Filtered(oldName),
            this->Filtered(newName));
        return SecurityConfigurationError::None;
    }
    catch (const Io::IoException& e)
    {
        LogFormat(log, LogLevel::Error, "Io Error while TrustStoreProvider::RenameStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception while TrustStoreProvider::RenameStore: {0}",
            this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

std::vector<String> TrustStoreProvider::ListStores() const
{
    std::vector<String> names;
    for (const String& searchPath : this->searchPaths)
    {
        // Never searched (see TryGetTrustStore).
        if (searchPath.empty())
        {
            continue;
        }
        String path = searchPath;
        if (path.size() > 1 && path.EndsWith(TrustStore::DirectorySeparator))
        {
            path = path.substr(0, path.size() - 1);
        }
        const String prefix = path + TrustStore::DirectorySeparator;
        const auto entries = Io::Directory::GetEnumerator(path, false, false, true);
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
