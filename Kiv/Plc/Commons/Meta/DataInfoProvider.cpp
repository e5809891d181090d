#include "Kiv/Plc/Commons/Meta/DataInfoProvider.hpp"

#include "Kiv/Plc/Commons/VariableName.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Meta
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;

bool DataInfoProvider::RootsEnumerator::MoveNext()
{
    if (firstStep)
    {
        firstStep = false;
        position = roots.begin();
    }
    else if (position != roots.end())
    {
        ++position;
    }
    if (position == roots.end())
    {
        return false;
    }
    current = position->second;
    return true;
}

DataInfoProvider::DataInfoProvider(
    const char* libraryNamespace, Kiv::Plc::Commons::Esm::ProgramProviderBase* programProvider)
    : libraryNamespace(libraryNamespace), programProvider(programProvider), backgroundProvider(*this)
{
}

void DataInfoProvider::EnsureValidName(const DataInfo& dataInfo) const
{
    const String& name = dataInfo.GetDataTag().GetName();
    for (char c : name)
    {
        if (!VariableName::IsValidNameTokenCharacter(c))
        {
            throw ArgumentException("The local variable name '{0}' contains the following illegal character '{1}'",
                name, c);
        }
    }
}

void DataInfoProvider::AddDataInfo(const DataInfo& dataInfo)
{
    EnsureValidName(dataInfo);
    const String& name = dataInfo.GetDataTag().GetName();
    if (!roots.try_emplace(name, dataInfo).second)
    {
        throw InvalidOperationException(
            "Could not add data info as root in library {0}: Local variable name '{1}' yet exists.", libraryNamespace,
            name);
    }
}

DataInfo DataInfoProvider::GetRoot(const String& localName)
{
    const auto position = roots.find(localName);
    return position != roots.end() ? position->second : DataInfo::Empty;
}

IDataInfoProvider::RootsEnumerator DataInfoProvider::GetRoots()
{
    return std::make_shared<RootsEnumerator>(roots);
}

ChangeDataInfoProvider::RootsEnumerator::RootsEnumerator(DataInfoProvider& provider) : inner(provider.GetRoots()) {}

bool ChangeDataInfoProvider::RootsEnumerator::MoveNext()
{
    if (!inner->MoveNext())
    {
        return false;
    }
    current = inner->GetCurrent();
    current.GetDataTag().SetBackground(true);
    return true;
}

IDataInfoProvider::RootsEnumerator ChangeDataInfoProvider::GetRoots()
{
    return std::make_shared<RootsEnumerator>(provider);
}

DataInfo ChangeDataInfoProvider::GetRoot(const String& localName)
{
    DataInfo root = provider.GetRoot(localName);
    root.GetDataTag().SetBackground(true);
    return root;
}

} // namespace Kiv::Plc::Commons::Meta
