#include "Kiv/System/Commons/Diagnostics/Internal/TracesCircularBufferSaver.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <string_view>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Internal/TracesDirectoryProc.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

namespace Kiv::System::Commons::Diagnostics::Internal
{

namespace
{

using Logging::LogFormat;
using Logging::LogLevel;

constexpr const char* SizeFormat = "MB";

struct TimeStampParts
{
    std::string_view date;
    std::string_view time;
};

// The name split at every "-"; false unless that gives exactly two parts.
bool SplitTimeStamp(const String& path, String& name, TimeStampParts& parts)
{
    name = Io::Path::GetFileName(path);
    const std::string_view text(name.data(), name.size());
    const auto dash = text.find('-');
    if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
    {
        return false;
    }
    parts.date = text.substr(0, dash);
    parts.time = text.substr(dash + 1);
    return true;
}

// The leading decimal number; 0 when there is none, the largest value when
// it does not fit.
std::uint64_t LeadingNumber(std::string_view text)
{
    std::uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
        {
            return std::numeric_limits<std::uint64_t>::max();
        }
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

TracesCircularBufferSaver::TracesCircularBufferSaver(const String& savingDirectory,
                                                     const std::uint32_t& maxSavingSize)
    : savingDirectory(savingDirectory)
    , maxSavingSize(maxSavingSize)
{
}

void TracesCircularBufferSaver::PrepareTracesSaving(const String& newSessionName,
                                                    const std::vector<String>& newSessionOutputs,
                                                    const bool& newSnapshotMode)
{
    this->sessionOutputs = newSessionOutputs;
    this->snapshotMode = newSnapshotMode;
    this->sessionName = newSessionName;
    this->runDirectory = TracesDirectoryProc::CreateOutputsSubDirectory(this->savingDirectory);
    this->targetDirectory = this->runDirectory + "/" + this->sessionName;
    if (this->snapshotMode)
    {
        TracesDirectoryProc::DeleteOutputDirectories(this->sessionOutputs, this->savingDirectory);
    }
}

String TracesCircularBufferSaver::GetSnapshotOutput(const String& savingDirectory)
{
    return Io::Path::Combine(savingDirectory, "snapshot");
}

bool TracesCircularBufferSaver::SaveSessionsOutputs()
{
    std::vector<String> existing;
    for (const String& output : this->sessionOutputs)
    {
        if (TracesDirectoryProc::CheckDirectoryExists(output))
        {
            existing.push_back(output);
        }
    }
    const bool saved = this->pushTracesOutputs(existing);
    if (!saved)
    {
        LogFormat(log, LogLevel::Warning, "Failed to save trace outputs of session {0}", this->sessionName);
    }
    return saved;
}

bool TracesCircularBufferSaver::compareTimestamps(const String& a, const String& b)
{
    String nameA;
    String nameB;
    TimeStampParts partsA;
    TimeStampParts partsB;
    if (!SplitTimeStamp(a, nameA, partsA) || !SplitTimeStamp(b, nameB, partsB))
    {
        return false;
    }
    if (LeadingNumber(partsB.date) < LeadingNumber(partsA.date))
    {
        return true;
    }
    if (partsA.date == partsB.date)
    {
        return LeadingNumber(partsB.time) < LeadingNumber(partsA.time);
    }
    return false;
}

bool TracesCircularBufferSaver::pushTracesOutputs(const std::vector<String>& outputs)
{
    // Only saved runs are trimmed: other directories of the saving directory
    // (a session output kept there, say) are not old traces, and the run's
    // own directory is about to receive this run's copy.
    std::vector<String> savedRuns;
    for (String& directory : TracesDirectoryProc::ListSubDirectories(this->savingDirectory))
    {
        if (TracesDirectoryProc::IsTimeStampName(Io::Path::GetFileName(directory))
            && Io::Path::GetFileName(directory) != Io::Path::GetFileName(this->runDirectory))
        {
            savedRuns.push_back(std::move(directory));
        }
    }
    std::stable_sort(savedRuns.begin(), savedRuns.end(), &TracesCircularBufferSaver::compareTimestamps);

    std::uint64_t needed = 0;
    for (const String& output : outputs)
    {
        needed += TracesDirectoryProc::GetDirectorySize(output, SizeFormat);
    }
    std::uint64_t current = TracesDirectoryProc::GetDirectorySize(this->savingDirectory, SizeFormat);

    if (needed > this->maxSavingSize)
    {
        LogFormat(log, LogLevel::Error,
                  "Trace output size for session {0} = {1} is larger than the defined Max saving output directory "
                  "size = {2}",
                  this->sessionName, needed, this->maxSavingSize);
        return false;
    }
    const std::uint64_t available = TracesDirectoryProc::GetAvailableDiscSpace(this->savingDirectory, SizeFormat);
    if (available < needed)
    {
        LogFormat(log, LogLevel::Error, "No disc space available, Needed = {0}, Available = {1}", needed, available);
        return false;
    }

    while (current + needed > this->maxSavingSize && !savedRuns.empty())
    {
        TracesDirectoryProc::DeleteOutputDirectory(savedRuns.back(), this->savingDirectory);
        savedRuns.pop_back();
        current = TracesDirectoryProc::GetDirectorySize(this->savingDirectory, SizeFormat);
    }
    return this->saveOutputFolders(outputs);
}

bool TracesCircularBufferSaver::saveOutputFolders(const std::vector<String>& outputs)
{
    if (outputs.empty())
    {
        return false;
    }
    for (const String& output : outputs)
    {
        bool copied = false;
        try
        {
            // The session name is part of the target: it must not lead out of
            // the run's directory (the copy replaces what is there).
            if (!TracesDirectoryProc::IsInsideDirectory(this->targetDirectory, this->runDirectory))
            {
                throw Io::InvalidPathException(Io::InvalidPathException::defaultMessage, this->targetDirectory);
            }
            copied = TracesDirectoryProc::CopySessionOutput(output, this->targetDirectory);
        }
        catch (const std::exception& e)
        {
            LogFormat(log, LogLevel::Error, "Failed to copy output for session {0} - Error = {1}", this->sessionName,
                      e.what());
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(log, LogLevel::Error, "Failed to copy output for session {0} - Error = {1}", this->sessionName,
                      e.GetMessage());
        }
        catch (...)
        {
            LogFormat(log, LogLevel::Error, "Unknown Exception while copying output for session {0}",
                      this->sessionName);
        }
        if (this->snapshotMode)
        {
            // A snapshot that was not copied is all there is of it: keep it.
            return copied && TracesDirectoryProc::DeleteOutputDirectory(output, this->savingDirectory);
        }
    }
    return true;
}

} // namespace Kiv::System::Commons::Diagnostics::Internal
