#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Acf::Tests::Demo
{

// The test component library libKiv.Tests.Acf.Demo.so (test-only).
//
// Components (types as the configuration names them):
// - "Kiv::System::Acf::Tests::Demo::DemoComponent": category Custom, a
//   controller component (Start, Stop), not a singleton.
// - "Kiv::System::Acf::Tests::Demo::DemoPlainComponent": category System, no
//   controller component.
// - "Kiv::System::Acf::Tests::Demo::NullComponent": its factory function
//   returns no component.
//
// Record: every phase call appends one line, the phase's name ("Initialize",
// "SubscribeServices", "LoadSettings", "SetupSettings", "PublishServices",
// "LoadConfig", "SetupConfig", "Start", "Stop", "ResetConfig", "Dispose",
// "PowerDown"), to the file "<component name>.record" in the record folder;
// construction and destruction append "Created" and "Destroyed", and each
// received state notification "Notification <state> <error> <warning>"
// ("Notification Ready false false"; "Notification" for another payload
// type). A phase is recorded before it
// fails. The record folder is the setting recordDir, else the variable
// KIV_ACF_DEMO_DIR (framework environment, then process environment); with
// neither nothing is recorded.
//
// Failure on request: a phase throws InvalidOperationException "Demo
// component '<name>' failed in <phase> as requested." when the setting
// failPhase names it, or when the file "<component name>.fail" in the record
// folder holds the phase's name (read at every phase, so also phases before
// LoadSettings can fail).
//
// Settings file (the path LoadSettings receives; a missing file is no error):
// lines "key=value" with the keys recordDir, failPhase and
// subscribeStateNotification ("true": SetupSettings subscribes to the system
// manager's "Kiv.System.Acf.SystemManager.StateChanged"; Dispose ends it).
class DemoRecorder
{
public:
    explicit DemoRecorder(const String& componentName);

    // Reads the settings file.
    void LoadSettings(const String& settingsPath);
    // Appends the phase to the record, then throws when it is to fail.
    void Enter(const char* phase);
    // Appends a line without a failure check.
    void Record(const char* line) const;

    bool SubscribesStateNotification() const { return subscribeStateNotification; }

private:
    bool IsFailRequested(const char* phase) const;

    String componentName;
    String recordDir;
    String failPhase;
    bool subscribeStateNotification = false;
};

} // namespace Kiv::System::Acf::Tests::Demo
