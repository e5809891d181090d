#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"
#include "Kiv/System/Commons/Security/SecurityConfigurationError.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace Kiv::System::Commons::Security::Internal
{

// The folders of a store provider (identity or trust stores) and what is done
// with the store directories in them: a list of search paths searched in
// order, and the edit path in which store directories are created, removed
// and renamed (empty: read-only). A store named N lives in P + "/" + N; every
// name passes StoreNameSanitizer before a path is made of it. An empty search
// path stays in the list as configured but is never searched nor listed: it
// would resolve store names against the file-system root ("tmp" would be
// "/tmp").
//
// The provider keeps its class logger and its messages: failures are logged
// through the provider's log adapter with the texts the provider passes, and
// every name or message in them goes through the provider's new-line filter.
//
// No locks, like the providers: the paths are filled during the
// single-threaded start-up and only read afterwards.
class StoreDirectories
{
public:
    static constexpr const char* DirectorySeparator = "/";

    // What an edit logs at Error when it fails; {0} is the exception's message, filtered.
    struct FailureTexts
    {
        // For an Io::IoException, which gives IOError.
        const char* ioError;
        // For any other Kiv::Exception, which gives UnknownError.
        const char* otherError;
    };

    // The filter is the provider's new-line filter of that name.
    StoreDirectories(Diagnostics::Logging::Internal::LogAdapter& log, const char* filterName);
    StoreDirectories(const StoreDirectories&) = delete;
    StoreDirectories& operator=(const StoreDirectories&) = delete;

    void SetSearchPaths(const std::vector<String>& paths);
    // Appends the folder as given; with isEditPath it also becomes the edit path.
    void AddSearchPath(const String& path, bool isEditPath);

    const std::vector<String>& GetSearchPaths() const noexcept
    {
        return this->searchPaths;
    }

    const String& GetEditPath() const noexcept
    {
        return this->editPath;
    }

    // The text without line breaks, so that each log entry stays on one line.
    String Filtered(const String& text) const;

    // The first search path that holds the directory of the store; nothing
    // when none has it. The name must have passed the sanitizer. Exceptions of
    // the directory checks pass on.
    std::optional<String> FindSearchPath(const String& storeName) const;

    // UnknownError (refused name), ReadOnly (no edit path), StoreExists;
    // otherwise the directory is made in the edit path and given to fill,
    // which makes the store's content. None, or IOError/UnknownError for an
    // exception of either step.
    SecurityConfigurationError Add(const String& storeName,
        const std::function<void(const String& directory)>& fill, const FailureTexts& texts) const;
    // UnknownError, ReadOnly, StoreNotFound (stores of other search paths are
    // never removed), IOError; None.
    SecurityConfigurationError Remove(const String& storeName, const FailureTexts& texts) const;
    // UnknownError (either name), ReadOnly, StoreNotFound, StoreExists, IOError; None.
    SecurityConfigurationError Rename(
        const String& oldName, const String& newName, const FailureTexts& texts) const;

    // The directories directly below every search path, grouped by search
    // path in order; duplicates are kept, names are not checked. The
    // enumerator's exception when a search path cannot be read.
    std::vector<String> List() const;

private:
    String InEditPath(const String& storeName) const;
    template <class Edit>
    SecurityConfigurationError RunEdit(const FailureTexts& texts, Edit&& edit) const;

    Diagnostics::Logging::Internal::LogAdapter& log;
    Sanitization::Filters::StringFilter newLineFilter;
    std::vector<String> searchPaths;
    String editPath;
};

} // namespace Kiv::System::Commons::Security::Internal
