#pragma once

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationSendingTestSupport.hpp"
#include "Kiv/System/Nm/Tests/PayloadTestSupport.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstdint>
#include <memory>
#include <tuple>

namespace Kiv::System::Nm::Tests
{

// A payload of plain values, as real-time senders declare theirs: a
// temperature and the zone it was measured in.
class OvenPayload : public SpecializedPayload<OvenPayload>
{
public:
    using Arguments = std::tuple<double, std::int32_t>;

    OvenPayload(double temperature, std::int32_t zone) : SpecializedPayload("{1} degC in zone {2}")
    {
        temperatureIndex = GetPayload().AddField(Kiv::System::Rsc::Services::RscType::Real64);
        zoneIndex = GetPayload().AddField(Kiv::System::Rsc::Services::RscType::Int32);
        GetPayload().SetFieldValue(temperatureIndex, Field(temperature));
        GetPayload().SetFieldValue(zoneIndex, Field(zone));
    }

    static constexpr std::uint16_t payloadTypeId = 19;

private:
    std::uint32_t temperatureIndex = 0;
    std::uint32_t zoneIndex = 0;
};

// The real non-blocking queue over the in-process sending fake, and sending
// adapters bound to them, in an application domain whose information
// interface knows the payload types.
class NonBlockingRegistrationTest : public PayloadTest
{
protected:
    void SetUp() override
    {
        PayloadTest::SetUp();
        info->payloadTypes["Kiv::System::Nm::Tests::OvenPayload"] = PayloadTypeId(OvenPayload::payloadTypeId);
    }

    void TearDown() override
    {
        // The queue's thread may still be inside the fake.
        sending.Release();
        proxy.reset();
        PayloadTest::TearDown();
    }

    void StartProxy(std::uint32_t queueLength)
    {
        proxy = std::make_unique<Internal::NonBlockingNotificationSending::Proxy>(sending, queueLength);
    }

    std::unique_ptr<NonBlockingNotificationSendingAdapter> CreateAdapter()
    {
        return std::make_unique<NonBlockingNotificationSendingAdapter>(*proxy, sending);
    }

    // Holds the queue's thread inside an unrelated call, so that the calls
    // queued after it wait in the queue; returns once it is held.
    void HoldSendingThread()
    {
        const std::size_t before = sending.GetCalls().size();
        sending.Block();
        held = proxy->NonBlockingUnregisterNotification(NotificationNameId(99));
        ASSERT_TRUE(held.IsValid());
        ASSERT_TRUE(sending.WaitForCalls(before + 1));
    }

    FakeNotificationSending sending;
    std::unique_ptr<Internal::NonBlockingNotificationSending::Proxy> proxy;
    Future<void> held;
};

} // namespace Kiv::System::Nm::Tests
