// libKiv.System.Rsc links libKiv.System.Commons, libKiv.System.Security and
// libKiv.CommonRemoting and, because the core types of namespace Kiv
// (Kiv::Exception, Kiv::DateTime) are compiled into it, the framework core
// libKiv.System.Ve under Commons; no other deliverable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Kiv/System/Commons/Tests/DeliverableLinks.hpp"

TEST(DeliverableLayoutTest, RscLinksCommonsSecurityRemotingAndTheCoreOnly)
{
    auto needed = Kiv::System::Commons::Tests::NeededDeliverables("libKiv.System.Rsc.so");
    std::sort(needed.begin(), needed.end());
    EXPECT_EQ(needed, (std::vector<std::string>{"libKiv.CommonRemoting.so", "libKiv.System.Commons.so",
                          "libKiv.System.Security.so", "libKiv.System.Ve.so"}));
}
