#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// One child program, started with fork and exec: no shell, no search path. A
// relative executable path is taken relative to the caller's working
// directory; the working directory argument (when not empty) is the child's.
//
// Each start operation comes in two forms. The text form cuts the arguments
// at blanks, tabs and line feeds and knows no quoting, so it is only for
// fixed argument texts. The vector form passes every argument unchanged and
// is the one to use whenever an argument comes from outside.
class IProcessService : public virtual IServiceObject
{
public:
    using ArgumentList = std::vector<Kiv::BasicString<char>>;

    ~IProcessService() override = default;

    virtual void Start(const Kiv::BasicString<char>& workingDirectory, const Kiv::BasicString<char>& executable,
                       const Kiv::BasicString<char>& arguments) = 0;
    // Ends the child with SIGKILL and forgets it.
    virtual void Kill() = 0;
    // True when no child is held. A child that has ended is collected and
    // forgotten, so its process id is never signalled again.
    virtual bool HasExited() = 0;
    // Starts the program and waits for it to end. Returns 0 and writes the
    // exit status, or 128 + the signal number for a child that a signal ended;
    // returns -1 when waiting failed and leaves exitCode alone.
    virtual std::int32_t StartBlocking(const Kiv::BasicString<char>& workingDirectory,
                                       const Kiv::BasicString<char>& executable,
                                       const Kiv::BasicString<char>& arguments, std::int32_t& exitCode) = 0;
    // As Start, with the child leading a session of its own.
    virtual void StartDaemon(const Kiv::BasicString<char>& workingDirectory, const Kiv::BasicString<char>& executable,
                             const Kiv::BasicString<char>& arguments) = 0;

    virtual void Start(const Kiv::BasicString<char>& workingDirectory, const Kiv::BasicString<char>& executable,
                       const ArgumentList& arguments) = 0;
    virtual std::int32_t StartBlocking(const Kiv::BasicString<char>& workingDirectory,
                                       const Kiv::BasicString<char>& executable, const ArgumentList& arguments,
                                       std::int32_t& exitCode) = 0;
    virtual void StartDaemon(const Kiv::BasicString<char>& workingDirectory, const Kiv::BasicString<char>& executable,
                             const ArgumentList& arguments) = 0;

    // The environment ("NAME=value" entries) that the children of the
    // following starts get, instead of a copy of this process's. An entry
    // with a zero byte is refused with VeException at the start.
    virtual void SetChildEnvironment(const std::vector<std::string>& entries) = 0;
};

} // namespace Kiv::System::Ve
