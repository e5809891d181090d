#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/GdsContext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;

class GdsContextTest : public GdsSegmentTest
{
};

TEST_F(GdsContextTest, ContextExistsOnlyDuringASetUp)
{
    EXPECT_EQ(GdsMessageOf([] { Global().GetGdsContext(); }), "Could not get shared GdsContext.");
    {
        GdsContext owner = Global().CreateGdsContext(false);
        GdsContext second = Global().CreateGdsContext(true);
        EXPECT_FALSE(second.UseBackgroundDomain());
        GdsContext viewer = Global().GetGdsContext();
        viewer.AddConnectedComponent("a", true);
        EXPECT_TRUE(owner.IsComponentEnabled("a"));
    }
    EXPECT_EQ(GdsMessageOf([] { Global().GetGdsContext(); }), "Could not get shared GdsContext.");
}

TEST_F(GdsContextTest, RecordsComponentsAndConnectors)
{
    GdsContext context = Global().CreateGdsContext(true);
    EXPECT_TRUE(context.UseBackgroundDomain());
    context.AddConnectedComponent("a", false);
    context.AddConnectedComponent("a", true);
    EXPECT_FALSE(context.IsComponentEnabled("a"));
    EXPECT_FALSE(context.IsComponentEnabled("never"));
    EXPECT_FALSE(context.IsComponentOptional("never"));
    context.AddOptionalComponent("b");
    EXPECT_TRUE(context.IsComponentOptional("b"));
    context.AddInvalidConnectorInfo("x.out", "y.in", "Component of start- or endPort is deactivated. Connector is "
                                    "declared as 'optional'.", true);
    EXPECT_TRUE(context.FoundIgnoredConnectors());
    EXPECT_FALSE(context.FoundInvalidConnectors());
    context.AddInvalidConnectorInfo("p1", "q1", "first", false);
    context.AddInvalidConnectorInfo("a-rather-long-port-name-beyond-inline", "q2", "second", false);
    std::vector<std::string> starts;
    for (const auto& info : context.GetInvalidConnectorConfigInfos())
    {
        starts.emplace_back(info.startPort.c_str());
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"p1", "a-rather-long-port-name-beyond-inline"}));
    auto& inPorts = context.GetConnectedInPorts();
    EXPECT_TRUE(inPorts.emplace("in", inPorts.get_allocator()).second);
    EXPECT_FALSE(inPorts.emplace("in", inPorts.get_allocator()).second);
}

TEST_F(GdsContextTest, DestroyingTheContextReturnsItsMemory)
{
    const std::size_t before = GdsSharedData::GetInstance().GetSegmentManager()->get_free_memory();
    {
        GdsContext context = Global().CreateGdsContext(false);
        context.AddInvalidConnectorInfo("a-rather-long-port-name-beyond-inline", "b", "reason", false);
        context.AddConnectedComponent("component-with-a-long-name", true);
    }
    EXPECT_EQ(GdsSharedData::GetInstance().GetSegmentManager()->get_free_memory(), before);
}

} // namespace
} // namespace Kiv::Plc::Commons::Tests
