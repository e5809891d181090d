#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"

#include <boost/system/error_code.hpp>

#include <string>

namespace Kiv::System::Commons::Io::Internal
{

// The start shared by the directory enumerators: true when the directory
// could not be opened, which is logged as a warning under the enumerator's
// name; the iterator then stays at its end, so the enumerator is empty.
template <class Iterator>
bool OpenWalk(Iterator& iterator, const String& path, const char* enumeratorName)
{
    boost::system::error_code errorCode;
    iterator.Open(std::string(path.CStr()), errorCode);
    if (errorCode)
    {
        Diagnostics::Logging::LogFormat(
            Diagnostics::Logging::LogLevel::Warning, "{}: {}", enumeratorName, errorCode.message());
        return true;
    }
    return false;
}

// The enumerators' current entry: the empty string at the end.
template <class Iterator>
String GetCurrentPath(const Iterator& iterator)
{
    if (iterator.AtEnd())
    {
        return String::Empty;
    }
    return String(iterator.GetPath());
}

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
