#pragma once

#include "Kiv/Event.hpp"
#include "Kiv/Plc/Commons/Esm/IProgramProvider.hpp"

#include <map>
#include <memory>

namespace Kiv::Plc::Commons::Esm
{

// One program instance per full name, with "added" and "removed" events. No
// lock: creation, removal and Reset come one at a time from the PLC set-up and
// reset path; subscribers run on the caller's thread, and an exception of
// theirs propagates (in CreateProgram the program then stays registered).
class ProgramProviderBase : public IProgramProvider
{
public:
    using ProgramEvent = Kiv::Event<void(std::shared_ptr<IProgram>)>;

    // Throws InvalidOperationException when the name is taken, whatever the type.
    std::shared_ptr<IProgram> CreateProgram(const String& programName, const String& programType) override;
    // Announces each program as removed (in name order), then forgets them all.
    void Reset() override;
    // True when the program's full name was registered and is now removed.
    bool RemoveProgram(IProgram& program);

    ProgramEvent ProgramAdded;
    ProgramEvent ProgramRemoved;

protected:
    // The program object of that type, or empty for a type the provider does not know.
    virtual std::shared_ptr<IProgram> CreateProgramInternal(const String& programName, const String& programType) = 0;

private:
    std::map<String, std::shared_ptr<IProgram>> programs;
    std::map<String, String> programTypes;
};

} // namespace Kiv::Plc::Commons::Esm
