#include "Kiv/System/Commons/Security/Internal/StoreDirectories.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Security/Internal/PrivateFolder.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include <memory>
#include <utility>

namespace Kiv::System::Commons::Security::Internal
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

StoreDirectories::StoreDirectories(Diagnostics::Logging::Internal::LogAdapter& log, const char* filterName)
    : log(log), newLineFilter(Sanitization::Filters::StringFilterKind::NewLine, filterName)
{
}

void StoreDirectories::SetSearchPaths(const std::vector<String>& paths)
{
    this->searchPaths = paths;
}

void StoreDirectories::AddSearchPath(const String& path, bool isEditPath)
{
    this->searchPaths.push_back(path);
    if (isEditPath)
    {
        this->editPath = path;
    }
}

String StoreDirectories::Filtered(const String& text) const
{
    return this->newLineFilter.Apply(text);
}

String StoreDirectories::InEditPath(const String& storeName) const
{
    return this->editPath + DirectorySeparator + storeName;
}

std::optional<String> StoreDirectories::FindSearchPath(const String& storeName) const
{
    for (const String& path : this->searchPaths)
    {
        // An empty path (no edit path configured) would make "/" + name a
        // store, for example the world-writable "/tmp".
        if (path.empty())
        {
            continue;
        }
        if (Io::Directory::Exists(path + DirectorySeparator + storeName))
        {
            return path;
        }
    }
    return std::nullopt;
}

template <class Edit>
SecurityConfigurationError StoreDirectories::RunEdit(const FailureTexts& texts, Edit&& edit) const
{
    if (this->editPath.empty())
    {
        return SecurityConfigurationError::ReadOnly;
    }
    try
    {
        return std::forward<Edit>(edit)();
    }
    catch (const Io::IoException& e)
    {
        LogFormat(this->log, LogLevel::Error, texts.ioError, this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::IOError;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(this->log, LogLevel::Error, texts.otherError, this->Filtered(e.GetMessage()));
        return SecurityConfigurationError::UnknownError;
    }
}

SecurityConfigurationError StoreDirectories::Add(const String& storeName,
    const std::function<void(const String& directory)>& fill, const FailureTexts& texts) const
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    return this->RunEdit(texts, [&] {
        const String directory = this->InEditPath(storeName);
        if (Io::Directory::Exists(directory))
        {
            return SecurityConfigurationError::StoreExists;
        }
        PrivateFolder::Create(directory);
        fill(directory);
        return SecurityConfigurationError::None;
    });
}

SecurityConfigurationError StoreDirectories::Remove(const String& storeName, const FailureTexts& texts) const
{
    if (!StoreNameSanitizer::CheckStoreName(storeName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    return this->RunEdit(texts, [&] {
        const String directory = this->InEditPath(storeName);
        if (!Io::Directory::Exists(directory))
        {
            return SecurityConfigurationError::StoreNotFound;
        }
        Io::Directory::Delete(directory);
        return SecurityConfigurationError::None;
    });
}

SecurityConfigurationError StoreDirectories::Rename(
    const String& oldName, const String& newName, const FailureTexts& texts) const
{
    if (!StoreNameSanitizer::CheckStoreName(oldName) || !StoreNameSanitizer::CheckStoreName(newName))
    {
        return SecurityConfigurationError::UnknownError;
    }
    return this->RunEdit(texts, [&] {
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
    });
}

std::vector<String> StoreDirectories::List() const
{
    std::vector<String> names;
    for (const String& searchPath : this->searchPaths)
    {
        // Never searched (see FindSearchPath).
        if (searchPath.empty())
        {
            continue;
        }
        String path = searchPath;
        if (path.size() > 1 && path.EndsWith(DirectorySeparator))
        {
            path = path.substr(0, path.size() - 1);
        }
        const String prefix = path + DirectorySeparator;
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

} // namespace Kiv::System::Commons::Security::Internal
