#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Plc::Commons::Meta
{

class ITypeNavigator;

// The fields of one structure type as data infos, so that the fields of a
// structure value can be walked. The identifier and the navigator are kept by
// reference and must outlive it; it belongs to one thread at a time.
class StructNavigator
{
public:
    // Sets each data info's address to the structure's address plus the
    // field's offset; writes into the navigator's own data infos, so one
    // enumerator per navigator at a time.
    class Enumerator : public Kiv::IEnumerator<DataInfo&>
    {
    public:
        Enumerator(std::vector<DataInfo>& dataInfos, const std::vector<std::uint32_t>& offsets, const void* address)
            : dataInfos(dataInfos), offsets(offsets), address(static_cast<const std::uint8_t*>(address))
        {
        }
        bool MoveNext() override;
        DataInfo& GetCurrent() override { return dataInfos[next - 1]; }

    private:
        std::vector<DataInfo>& dataInfos;
        const std::vector<std::uint32_t>& offsets;
        const std::uint8_t* address;
        std::size_t next = 0;
    };

    // Fails with ArgumentException "Structure type expected" for a type that
    // is not complex.
    StructNavigator(const TypeIdentifier& identifier, ITypeNavigator& navigator, bool background);

    std::uint32_t GetOffset(const String& childName) const;
    Enumerator GetEnumerator(const void* address) { return Enumerator(dataInfos, offsets, address); }
    const std::vector<DataInfo>& GetDataInfos() const noexcept { return dataInfos; }

private:
    const TypeIdentifier& identifier;
    ITypeNavigator& navigator;
    bool background;
    std::vector<DataInfo> dataInfos;
    std::vector<std::uint32_t> offsets;
};

} // namespace Kiv::Plc::Commons::Meta
