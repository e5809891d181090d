#pragma once

#include <cstdint>
#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::System::Commons::Diagnostics::Internal
{

// Saves the output directories of a trace session into a new time-stamped
// directory below a saving directory, and keeps the saving directory within
// a maximum size (MiB) by deleting its oldest time-stamped directories first:
// a circular buffer of saved traces. One saver serves one saving run, on one
// thread.
//
// Nothing is deleted outside the saving directory: a session output that
// lies elsewhere is copied but left in place (logged as a warning), and only
// directories with time-stamp names, other than the run's own, are trimmed.
class TracesCircularBufferSaver : private Logging::Loggable<TracesCircularBufferSaver>
{
public:
    TracesCircularBufferSaver(const String& savingDirectory, const std::uint32_t& maxSavingSize);

    // Creates the run's time-stamped directory and, for a session in snapshot
    // mode, deletes its output locations, so that the snapshot recorded next
    // starts empty.
    void PrepareTracesSaving(const String& sessionName, const std::vector<String>& sessionOutputs,
                             const bool& snapshotMode);
    // Saves the outputs that exist; true when they were saved.
    bool SaveSessionsOutputs();

    // Where a snapshot of a session in snapshot mode is recorded before it is
    // saved: a folder of its own inside the saving directory, so that it can be
    // cleared before the record and deleted after the copy.
    static String GetSnapshotOutput(const String& savingDirectory);

    // True when the directory named by a is newer than the one named by b (by
    // their time-stamp names); false for a name of another form.
    static bool compareTimestamps(const String& a, const String& b);

    // Trims the saving directory for the outputs, then copies them.
    bool pushTracesOutputs(const std::vector<String>& outputs);
    // Copies the outputs into the target directory; in snapshot mode only the
    // first, which is then deleted.
    bool saveOutputFolders(const std::vector<String>& outputs);

    // The run's time-stamped directory, "/", and the session name.
    const String& GetTargetDirectory() const noexcept
    {
        return this->targetDirectory;
    }

private:
    String sessionName;
    bool snapshotMode = false;
    String targetDirectory;
    std::vector<String> sessionOutputs;
    String savingDirectory;
    std::uint32_t maxSavingSize;
    // The run's time-stamped directory: never trimmed, and the copies stay
    // inside it.
    String runDirectory;
};

} // namespace Kiv::System::Commons::Diagnostics::Internal
