// libKiv.System.Security links libKiv.System.Commons and, because the core types
// of namespace Kiv (Kiv::Exception among them) are compiled into it, the
// framework core libKiv.System.Ve under Commons; no other deliverable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kiv/System/Commons/Tests/DeliverableLinks.hpp"

TEST(DeliverableLayoutTest, SecurityLinksCommonsAndTheCoreOnly)
{
    EXPECT_EQ(Kiv::System::Commons::Tests::NeededDeliverables("libKiv.System.Security.so"),
        (std::vector<std::string>{"libKiv.System.Commons.so", "libKiv.System.Ve.so"}));
}
