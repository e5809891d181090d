#pragma once

#include "Kiv/Enumerator.hpp"
#include "Kiv/Plc/Commons/Meta/IDataInfoProvider.hpp"

namespace Kiv::Plc::Commons::Meta
{

class DataInfoProvider;

// The background view of a provider for a download change: the same roots,
// each with the background flag set. It has no state of its own.
class ChangeDataInfoProvider : public IDataInfoProvider
{
public:
    class RootsEnumerator : public Kiv::Enumerator<const DataInfo&>
    {
    public:
        explicit RootsEnumerator(DataInfoProvider& provider);
        bool MoveNext() override;

    private:
        IDataInfoProvider::RootsEnumerator inner;
    };

    explicit ChangeDataInfoProvider(DataInfoProvider& provider) : provider(provider) {}
    ChangeDataInfoProvider(const ChangeDataInfoProvider&) = delete;
    ChangeDataInfoProvider& operator=(const ChangeDataInfoProvider&) = delete;

    IDataInfoProvider::RootsEnumerator GetRoots() override;
    DataInfo GetRoot(const String& localName) override;

private:
    DataInfoProvider& provider;
};

} // namespace Kiv::Plc::Commons::Meta
