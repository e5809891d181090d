#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"

#include <boost/system/error_code.hpp>

namespace Kiv::System::Commons::Io::Internal
{

// The step shared by the directory enumerators: the first call tests the
// entry the iterator stands on, every later call advances first; an entry is
// offered when nameMatches accepts its name and it is a regular file or a
// directory as asked (symbolic links followed). A failed advance is logged
// as a warning and the walk goes on with the entry it reached.
template <class Iterator, class NameMatches>
bool MoveToNextEntry(Iterator& iterator, bool& started, bool includeFiles, bool includeDirectories,
    const NameMatches& nameMatches)
{
    while (!iterator.AtEnd())
    {
        if (started)
        {
            boost::system::error_code errorCode;
            iterator.Increment(errorCode);
            // Reported also when it ended the walk: entries were left out.
            if (errorCode)
            {
                Diagnostics::Logging::LogFormat(
                    Diagnostics::Logging::LogLevel::Warning, "{}: {}", "MoveNext", errorCode.message());
            }
            if (iterator.AtEnd())
            {
                return false;
            }
        }
        started = true;
        if (!nameMatches(iterator.GetName()))
        {
            continue;
        }
        const String text(iterator.GetPath());
        if (includeFiles && FileSystemInfo::IsFile(text))
        {
            return true;
        }
        if (includeDirectories && FileSystemInfo::IsDirectory(text))
        {
            return true;
        }
    }
    return false;
}

} // namespace Kiv::System::Commons::Io::Internal
