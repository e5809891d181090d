#include "Kiv/Plc/Commons/Esm/ProgramProviderBase.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <vector>

namespace Kiv::Plc::Commons::Esm
{

using Kiv::System::Commons::InvalidOperationException;

std::shared_ptr<IProgram> ProgramProviderBase::CreateProgram(const String& programName, const String& programType)
{
    if (programs.find(programName) != programs.end())
    {
        const String& storedType = programTypes[programName];
        if (storedType == programType)
        {
            throw InvalidOperationException("Program '{0}' was created yet.", programName);
        }
        throw InvalidOperationException(
            "Program '{0}' was created yet of another type '{1}' which does not match requested type '{2}'.",
            programName, storedType, programType);
    }
    std::shared_ptr<IProgram> program = CreateProgramInternal(programName, programType);
    if (!program)
    {
        return program;
    }
    programs.emplace(programName, program);
    programTypes[programName] = programType;
    ProgramAdded.Raise(program);
    return program;
}

bool ProgramProviderBase::RemoveProgram(IProgram& program)
{
    const String name = program.GetFullName();
    const auto position = programs.find(name);
    if (position == programs.end())
    {
        return false;
    }
    ProgramRemoved.Raise(position->second);
    programs.erase(name);
    programTypes.erase(name);
    return true;
}

void ProgramProviderBase::Reset()
{
    // A copy: a subscriber may remove programs while it is told of one.
    std::vector<std::shared_ptr<IProgram>> removed;
    removed.reserve(programs.size());
    for (const auto& entry : programs)
    {
        removed.push_back(entry.second);
    }
    for (const auto& program : removed)
    {
        ProgramRemoved.Raise(program);
    }
    programs.clear();
    programTypes.clear();
}

} // namespace Kiv::Plc::Commons::Esm
