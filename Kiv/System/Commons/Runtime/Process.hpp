#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Ve
{
class IProcessService;
}

namespace Kiv::System::Commons::Runtime
{

// One child program, run through a process object of the operating-system
// layer: started with fork and exec, no shell, no search path. One object
// serves one child at a time and is used by one thread at a time. The child's
// environment is built from the environment registry at each start
// (Environment::BuildChildEnvironment): it has the values in force and no
// secrets.
//
// Each start operation has two forms. The text form cuts its arguments at
// blanks, tabs and line feeds and knows no quoting: it is for fixed argument
// texts only. The vector form passes every argument unchanged and is the one
// to use whenever an argument comes from outside (a setting, a file name, a
// remote call).
class Process
{
public:
    using ArgumentList = std::vector<String>;

    // Raises the AppDomain singleton errors without a service factory, and
    // InvalidOperationException when the factory gives no process object.
    Process();
    ~Process();

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program and returns at once. A missing executable raises
    // VeException before anything is forked; a working directory that cannot
    // be entered or a program that cannot be executed ends the child with
    // status 1.
    void Start(const String& workingDirectory, const String& executableFile, const String& arguments);
    void Start(const String& workingDirectory, const String& executableFile, const ArgumentList& arguments);

    // Starts the program and waits for its end. 0 when it was waited for, with
    // its exit status in exitCode (128 + the signal number for a program that
    // a signal ended, so such an end never reads as success); -1 when waiting
    // failed, exitCode unchanged.
    std::int32_t StartBlocking(const String& workingDirectory, const String& executableFile,
                               const String& arguments, std::int32_t& exitCode);
    std::int32_t StartBlocking(const String& workingDirectory, const String& executableFile,
                               const ArgumentList& arguments, std::int32_t& exitCode);

    // As Start, with the child leading a session of its own.
    void StartDaemon(const String& workingDirectory, const String& executableFile, const String& arguments);
    void StartDaemon(const String& workingDirectory, const String& executableFile, const ArgumentList& arguments);

    void Kill();
    // True when no started child is left running.
    bool HasExited();

    // Puts the calling process on the normal scheduling policy and, for a
    // core of 1 or more, binds it to processor core - 1. 0 on success, -1 on
    // failure.
    static std::int32_t SetupCurrentProcess(std::int32_t core);
    // The full path of the running executable; empty when it cannot be read.
    static String GetCurrentFileName();

private:
    std::unique_ptr<Ve::IProcessService> service;
};

} // namespace Kiv::System::Commons::Runtime
