// libKiv.CommonRemoting links libKiv.System.Commons and no other deliverable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kiv/System/Commons/Tests/DeliverableLinks.hpp"

TEST(DeliverableLayoutTest, CommonRemotingLinksCommonsOnly)
{
    EXPECT_EQ(Kiv::System::Commons::Tests::NeededDeliverables("libKiv.CommonRemoting.so"),
        std::vector<std::string>{"libKiv.System.Commons.so"});
}
