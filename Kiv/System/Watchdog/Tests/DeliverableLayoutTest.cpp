// libKiv.System.Watchdog links the framework core (libKiv.System.Commons,
// libKiv.System.Acf, libKiv.System.Rsc, libKiv.System.Nm,
// libKiv.System.NmPayload, with libKiv.System.Ve under Commons); no other deliverable.
#include "Kiv/System/Commons/Tests/DeliverableLinks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(DeliverableLayoutTest, WatchdogLinksTheFrameworkCoreOnly)
{
    auto needed = Kiv::System::Commons::Tests::NeededDeliverables("libKiv.System.Watchdog.so");
    std::sort(needed.begin(), needed.end());
    EXPECT_EQ(needed, (std::vector<std::string>{"libKiv.System.Acf.so", "libKiv.System.Commons.so",
                          "libKiv.System.Nm.so", "libKiv.System.NmPayload.so", "libKiv.System.Rsc.so",
                          "libKiv.System.Ve.so"}));
}
