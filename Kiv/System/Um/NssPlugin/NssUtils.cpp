#include "Kiv/System/Um/NssPlugin/NssUtils.hpp"

#include <cstdint>
#include <cstring>

namespace Kiv::System::Um::NssPlugin
{

void NssUtils::setNssString(char*& field, char*& cursor, const std::string& text)
{
    field = cursor;
    std::memcpy(cursor, text.c_str(), text.size() + 1);
    cursor += text.size() + 1;
}

std::size_t NssUtils::PointerPadding(const char* cursor)
{
    const auto address = reinterpret_cast<std::uintptr_t>(cursor);
    return (alignof(char*) - address % alignof(char*)) % alignof(char*);
}

} // namespace Kiv::System::Um::NssPlugin
