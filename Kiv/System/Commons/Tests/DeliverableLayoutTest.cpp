// The deliverables land in one folder and link exactly what the layout allows:
// libKiv.System.Ve links no other deliverable, libKiv.System.Commons links Ve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kiv/System/Commons/Tests/DeliverableLinks.hpp"

using Kiv::System::Commons::Tests::NeededDeliverables;

TEST(DeliverableLayoutTest, VeLinksNoDeliverable)
{
    EXPECT_TRUE(NeededDeliverables("libKiv.System.Ve.so").empty());
}

TEST(DeliverableLayoutTest, CommonsLinksVe)
{
    EXPECT_EQ(NeededDeliverables("libKiv.System.Commons.so"), std::vector<std::string>{"libKiv.System.Ve.so"});
}
