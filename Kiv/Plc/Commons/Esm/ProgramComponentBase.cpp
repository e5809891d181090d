#include "Kiv/Plc/Commons/Esm/ProgramComponentBase.hpp"

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/DataTag.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/VariableName.hpp"
#include "Kiv/RuntimeTypeInfo.hpp"

#include <string>
#include <typeinfo>

namespace Kiv::Plc::Commons::Esm
{

using namespace Kiv::Plc::Commons::Meta;

namespace
{

// The meta type name of a program class: its readable C++ name with "."
// between the namespace levels.
String GetProgramTypeName(const IProgram& program)
{
    std::string name = RuntimeTypeInfo::GetReadableTypeName(typeid(program).name()).GetStdString();
    for (std::size_t position = name.find("::"); position != std::string::npos; position = name.find("::", position))
    {
        name.replace(position, 2, ".");
        ++position;
    }
    return String(std::move(name));
}

} // namespace

ProgramComponentBase::ProgramComponentBase(const char* libraryNamespace, ProgramProviderBase& programProvider)
    : dataInfoProvider(libraryNamespace, nullptr), programProvider(programProvider)
{
}

IProgramProvider* ProgramComponentBase::GetProgramProvider(bool)
{
    return &programProvider;
}

IDataInfoProvider& ProgramComponentBase::GetDataInfoProvider(bool background)
{
    return background ? dataInfoProvider.GetBackgroundProvider() : static_cast<IDataInfoProvider&>(dataInfoProvider);
}

void ProgramComponentBase::SetupConfig()
{
    programProvider.ProgramAdded.Add(ProgramProviderBase::ProgramEvent::Delegate(this, &ProgramComponentBase::OnProgramAdded));
    programProvider.ProgramRemoved.Add(
        ProgramProviderBase::ProgramEvent::Delegate(this, &ProgramComponentBase::OnProgramRemoved));
    RegisterComponentPorts();
}

void ProgramComponentBase::ResetConfig()
{
    dataInfoProvider.Reset();
    programProvider.ProgramAdded.Remove(
        ProgramProviderBase::ProgramEvent::Delegate(this, &ProgramComponentBase::OnProgramAdded));
    programProvider.ProgramRemoved.Remove(
        ProgramProviderBase::ProgramEvent::Delegate(this, &ProgramComponentBase::OnProgramRemoved));
}

void ProgramComponentBase::OnProgramAdded(std::shared_ptr<IProgram> program)
{
    const VariableName name = VariableName::Parse(program->GetFullName());
    const TypeIdentifier typeIdentifier =
        TypeIdentifier::Create(GetProgramTypeName(*program), dataInfoProvider.GetLibraryNamespace().c_str(), nullptr);
    const DataTag tag(name.GetLocalName(), program.get(), DataType::Program, typeIdentifier, false);
    dataInfoProvider.AddDataInfo(DataInfo(tag));
}

void ProgramComponentBase::OnProgramRemoved(std::shared_ptr<IProgram> program)
{
    const VariableName name = VariableName::Parse(program->GetFullName());
    dataInfoProvider.RemoveRoot(name.GetLocalName());
}

} // namespace Kiv::Plc::Commons::Esm
