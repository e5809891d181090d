#include "Kiv/System/Um/Internal/Config/PasswordHistory.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <algorithm>
#include <functional>

namespace Kiv::System::Um::Internal::Config
{

PasswordHistory::PasswordHistory(std::vector<Userpassword> entries) : entries(std::move(entries))
{
    Sort();
}

Userpassword PasswordHistory::GetNewest() const
{
    if (entries.empty())
    {
        throw System::Commons::InvalidOperationException("Cannot get password from empty list");
    }
    return entries.front();
}

std::vector<Userpassword> PasswordHistory::GetNewest(std::uint32_t count) const
{
    const std::size_t n = std::min<std::size_t>(count, entries.size());
    return std::vector<Userpassword>(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
}

Userpassword PasswordHistory::GetOldest() const
{
    if (entries.empty())
    {
        throw System::Commons::InvalidOperationException("Cannot get password from empty list");
    }
    return entries.back();
}

void PasswordHistory::Insert(const Userpassword& entry, std::uint32_t limit)
{
    entries.push_back(entry);
    Sort();
    TruncateOldest(limit);
}

void PasswordHistory::TruncateOldest(std::uint32_t count)
{
    if (entries.size() > count)
    {
        entries.resize(count);
    }
}

void PasswordHistory::Sort()
{
    std::stable_sort(entries.begin(), entries.end(), std::greater<>());
}

} // namespace Kiv::System::Um::Internal::Config
