#pragma once

#include "Kiv/System/Um/Internal/Config/Userpassword.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Um::Internal::Config
{

// A user's passwords, newest first; the newest entry is the current password.
class PasswordHistory
{
public:
    PasswordHistory() = default;
    // Sorted newest first; not truncated.
    explicit PasswordHistory(std::vector<Userpassword> entries);

    std::uint32_t Count() const noexcept { return static_cast<std::uint32_t>(entries.size()); }
    bool Empty() const noexcept { return entries.empty(); }
    std::vector<Userpassword> GetAll() const { return entries; }
    // InvalidOperationException "Cannot get password from empty list" when empty.
    Userpassword GetNewest() const;
    std::vector<Userpassword> GetNewest(std::uint32_t count) const;
    Userpassword GetOldest() const;
    // Adds the entry, sorts, then keeps the newest `limit` entries.
    void Insert(const Userpassword& entry, std::uint32_t limit);
    void TruncateOldest(std::uint32_t count);
    void Sort();

private:
    std::vector<Userpassword> entries;
};

} // namespace Kiv::System::Um::Internal::Config
