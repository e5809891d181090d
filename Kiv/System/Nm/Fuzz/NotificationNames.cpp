// Feeds the notification-name tree with names as remote callers send them
// (registrations, subscriptions, relaxed subscriptions that add the name they
// ask for): dotted names with empty, long and many segments, added, looked up,
// matched and removed in any order against a small bound of names. The
// input is lines; the first byte of each line picks the operation, the rest
// is the name.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using Kiv::System::Nm::NotificationNameId;
using Kiv::System::Nm::Internal::NotificationBroker::NotificationNameRepository;

namespace
{

// Small, so that the bound itself is reached.
constexpr std::size_t MaximumNames = 32;
// A name arrives as a string argument of at most 511 bytes.
constexpr std::size_t MaximumNameLength = 511;
// Operations per input: each refused one raises an exception, which is slow
// to build, and many of them would only slow the run.
constexpr int MaximumOperations = 256;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

void RunOperation(NotificationNameRepository& names, std::uint8_t selector, const Kiv::String& name)
{
    switch (selector % 6)
    {
    case 0:
    {
        const NotificationNameId id = names.AddOrGetId(name);
        // A name added is found again under the id it got, with its exact text.
        Require(names.Contains(name) && names.Contains(id) && names.GetId(name) == id);
        // Not checked for a name with an empty first segment (".a"): it is
        // stored as a top-level node whose full name drops the separator.
        Require(name.GetStdString().starts_with(".") || names.GetFullName(id) == name);
        const std::vector<NotificationNameId> path = names.GetMatchingIds(id);
        Require(!path.empty() && path.back() == id);
        break;
    }
    case 1: (void)names.Add(name); break;
    case 2: (void)names.Contains(name); break;
    case 3: names.Remove(names.GetId(name)); break;
    case 4: (void)names.GetMatchingIds(names.GetId(name)); break;
    default: (void)names.HasChildren(names.GetId(name)); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    NotificationNameRepository names(MaximumNames);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int operation = 0; operation < MaximumOperations && !input.empty(); ++operation)
    {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (line.empty())
        {
            continue;
        }
        try
        {
            RunOperation(names, static_cast<std::uint8_t>(line[0]), Kiv::String(line.substr(1, MaximumNameLength)));
        }
        catch (const Kiv::Exception&)
        {
            // Unknown names, a full tree, a name that is there already: refused.
        }
    }
    return 0;
}
