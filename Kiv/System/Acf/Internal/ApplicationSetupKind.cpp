#include "Kiv/System/Acf/Internal/ApplicationSetupKind.hpp"

#include <cstring>
#include <string>

namespace Kiv::System::Acf::Internal
{

const Kiv::EnumDictionary<ApplicationSetupKind>& GetEnumDictionary(ApplicationSetupKind)
{
    static const Kiv::EnumDictionary<ApplicationSetupKind> dictionary("",
        {
            {ApplicationSetupKind::None, "None"},
            {ApplicationSetupKind::Remoting, "Remoting"},
            {ApplicationSetupKind::NotificationManager, "NotificationManager"},
            {ApplicationSetupKind::ProcessManager, "ProcessManager"},
            {ApplicationSetupKind::SystemManager, "SystemManager"},
            {ApplicationSetupKind::SystemConfigurationManager, "SystemConfigurationManager"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, ApplicationSetupKind value)
{
    const auto& entries = GetEnumDictionary(value).GetEntries();
    const auto exact = entries.find(value);
    if (exact != entries.end())
    {
        return os << exact->second;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint32_t covered = 0;
    std::string text;
    for (const auto& [entry, name] : entries)
    {
        const auto entryBits = static_cast<std::uint32_t>(entry);
        if (entryBits != 0 && (bits & entryBits) == entryBits)
        {
            covered |= entryBits;
            text += text.empty() ? "" : "|";
            text += name;
        }
    }
    if (covered == bits && !text.empty())
    {
        return os << text;
    }
    os << "0x" << std::hex << bits << std::dec;
    os.setstate(std::ios::failbit);
    return os;
}

std::istream& operator>>(std::istream& is, ApplicationSetupKind& value)
{
    std::string word;
    if (!(is >> word))
    {
        return is;
    }
    std::uint32_t bits = 0;
    std::size_t begin = 0;
    while (begin <= word.size())
    {
        const std::size_t end = std::min(word.find_first_of("|,;", begin), word.size());
        const std::string name = word.substr(begin, end - begin);
        ApplicationSetupKind part{};
        if (!Kiv::TryGetEnumValue(name.c_str(), part))
        {
            is.setstate(std::ios::failbit);
            return is;
        }
        bits |= static_cast<std::uint32_t>(part);
        begin = end + 1;
    }
    value = static_cast<ApplicationSetupKind>(bits);
    return is;
}

} // namespace Kiv::System::Acf::Internal
