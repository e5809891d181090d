#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Enumerator.hpp"
#include "Kiv/Plc/Commons/Meta/ChangeDataInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/IDataInfoProvider.hpp"

#include <map>

namespace Kiv::Plc::Commons::Esm
{
class ProgramProviderBase;
}

namespace Kiv::Plc::Commons::Meta
{

// The root variables of one component by local name (byte-wise order). Filled
// in the component's SetupSettings phase and read afterwards; it takes no lock:
// the order of the component phases keeps filling, Reset and walking apart.
class DataInfoProvider : public IDataInfoProvider
{
public:
    using Roots = std::map<String, DataInfo>;

    // Walks the live map: the roots must not change meanwhile.
    class RootsEnumerator : public Kiv::Enumerator<const DataInfo&>
    {
    public:
        explicit RootsEnumerator(const Roots& roots) : roots(roots) {}
        bool MoveNext() override;

    private:
        const Roots& roots;
        Roots::const_iterator position;
        bool firstStep = true;
    };

    // libraryNamespace must not be null.
    DataInfoProvider(const char* libraryNamespace, Kiv::Plc::Commons::Esm::ProgramProviderBase* programProvider);
    DataInfoProvider(const DataInfoProvider&) = delete;
    DataInfoProvider& operator=(const DataInfoProvider&) = delete;

    const String& GetLibraryNamespace() const noexcept { return libraryNamespace; }
    Kiv::Plc::Commons::Esm::ProgramProviderBase* GetProgramProvider() const noexcept { return programProvider; }

    // Adds a copy under the tag's name; a name with ".", "[" or "]" fails with
    // ArgumentException, a name already present with InvalidOperationException.
    void AddDataInfo(const DataInfo& dataInfo);
    void EnsureValidName(const DataInfo& dataInfo) const;
    DataInfo GetRoot(const String& localName) override;
    IDataInfoProvider::RootsEnumerator GetRoots() override;
    IDataInfoProvider& GetBackgroundProvider() noexcept { return backgroundProvider; }
    void Reset() noexcept { roots.clear(); }

private:
    String libraryNamespace;
    Kiv::Plc::Commons::Esm::ProgramProviderBase* programProvider;
    Roots roots;
    ChangeDataInfoProvider backgroundProvider;
};

} // namespace Kiv::Plc::Commons::Meta
