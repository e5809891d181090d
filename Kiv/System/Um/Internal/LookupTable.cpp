#include "Kiv/System/Um/Internal/LookupTable.hpp"

#include <algorithm>

namespace Kiv::System::Um::Internal
{

LookupTable LookupTable::CreateLookup()
{
    static constexpr char characters[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    LookupTable lookup;
    std::copy_n(characters, lookup.table.size(), lookup.table.begin());
    return lookup;
}

} // namespace Kiv::System::Um::Internal
