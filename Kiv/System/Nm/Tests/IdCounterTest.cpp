#include "Kiv/System/Nm/Internal/NotificationBroker/IdCounter.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

TEST(IdCounterTest, CountsFromOne)
{
    IdCounter<NotificationNameId> names;
    EXPECT_EQ(4294967295u, names.GetRemaining());
    EXPECT_EQ(NotificationNameId(1), names.Take());
    EXPECT_EQ(NotificationNameId(2), names.Take());
    EXPECT_EQ(4294967293u, names.GetRemaining());

    IdCounter<PayloadTypeId> payloadTypes;
    EXPECT_EQ(65535u, payloadTypes.GetRemaining());
}

namespace
{

// Regression: after the largest id the counter stands at 0, the invalid id;
// the registries rely on GetRemaining reaching 0 exactly there, so that they
// refuse new entries instead of handing out 0.
template <class Id>
void ExpectLastIdThenZero()
{
    using Value = typename Id::ValueType;
    const Value largest = std::numeric_limits<Value>::max();
    IdCounter<Id> counter(static_cast<Value>(largest - 1));
    EXPECT_EQ(2u, counter.GetRemaining());
    EXPECT_EQ(Id(static_cast<Value>(largest - 1)), counter.Take());
    EXPECT_EQ(Id(largest), counter.Take());
    EXPECT_EQ(0u, counter.GetRemaining());
    EXPECT_EQ(Id(0), counter.Take());
    EXPECT_EQ(Id(0), counter.Take());
    EXPECT_EQ(0u, counter.GetRemaining());
}

} // namespace

TEST(IdCounterTest, LastIdLeavesNothingAndZeroStays)
{
    ExpectLastIdThenZero<NotificationNameId>();
    ExpectLastIdThenZero<PayloadTypeId>();
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
