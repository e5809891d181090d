// libKiv.Hardware.Commons links libKiv.System.Commons and libKiv.System.Rsc;
// the TestModules1 module libraries link libKiv.System.Commons and
// libKiv.Hardware.Commons; all of them also the framework core
// libKiv.System.Ve under Commons; no other deliverable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Kiv/System/Commons/Tests/DeliverableLinks.hpp"

namespace
{

std::vector<std::string> Sorted(const std::string& library)
{
    auto needed = Kiv::System::Commons::Tests::NeededDeliverables(library);
    std::sort(needed.begin(), needed.end());
    return needed;
}

} // namespace

TEST(DeliverableLayoutTest, HardwareCommonsAndTheTestModuleLibrariesLinkWhatTheLayoutSays)
{
    EXPECT_EQ(Sorted("libKiv.Hardware.Commons.so"),
        (std::vector<std::string>{"libKiv.System.Commons.so", "libKiv.System.Rsc.so", "libKiv.System.Ve.so"}));
    for (const std::string variant : {"Linux", "Simulation", "Special"})
    {
        EXPECT_EQ(Sorted("libKiv.Hardware.Modules.TestModules1." + variant + ".so"),
            (std::vector<std::string>{"libKiv.Hardware.Commons.so", "libKiv.System.Commons.so", "libKiv.System.Ve.so"}))
            << variant;
    }
}
