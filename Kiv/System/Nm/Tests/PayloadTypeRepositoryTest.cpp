#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/PayloadTypeRepository.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;

namespace
{

class PayloadTypeRepositoryTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->repository = std::make_unique<PayloadTypeRepository>();
    }

    void TearDown() override
    {
        this->repository.reset();
        VeTest::TearDown();
    }

    std::unique_ptr<PayloadTypeRepository> repository;
};

} // namespace

TEST_F(PayloadTypeRepositoryTest, NamesReceiveIdsInOrderOfFirstUse)
{
    PayloadTypeRepository& payloadTypes = *this->repository;
    EXPECT_EQ(PayloadTypeId(1), payloadTypes.GetPayloadTypeId("Kiv::System::Nm::StringPayload"));
    EXPECT_EQ(PayloadTypeId(2), payloadTypes.GetPayloadTypeId("Kiv::System::Nm::B"));
    EXPECT_EQ(PayloadTypeId(1), payloadTypes.GetPayloadTypeId("Kiv::System::Nm::StringPayload"));
    EXPECT_EQ("Kiv::System::Nm::B", payloadTypes.GetPayloadTypeName(PayloadTypeId(2)));
    EXPECT_TRUE(payloadTypes.Contains(PayloadTypeId(1)));
    EXPECT_FALSE(payloadTypes.Contains(PayloadTypeId(3)));
    // Names are compared byte for byte.
    EXPECT_EQ(PayloadTypeId(3), payloadTypes.GetPayloadTypeId("kiv::System::Nm::B"));
}

TEST_F(PayloadTypeRepositoryTest, ArgumentErrors)
{
    PayloadTypeRepository& payloadTypes = *this->repository;
    payloadTypes.GetPayloadTypeId("A");
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { payloadTypes.GetPayloadTypeId(""); },
            "Invalid parameter value: 'payloadTypeName' = '': The supplied payload type name is invalid."},
        {[&] { payloadTypes.GetPayloadTypeName(PayloadTypeId(0)); },
            "Invalid parameter value: 'payloadTypeId' = '0': The supplied payload type id is invalid."},
        {[&] { payloadTypes.Contains(PayloadTypeId(0)); },
            "Invalid parameter value: 'payloadTypeId' = '0': The supplied payload type id is invalid."},
        {[&] { payloadTypes.GetPayloadTypeName(PayloadTypeId(2)); },
            "Invalid parameter value: 'payloadTypeId' = '2': The supplied payload type id is unknown."},
        {[&] { PayloadTypeRepository::ThrowIfPayloadTypeIdIsInvalid(PayloadTypeId(0)); },
            "Invalid parameter value: 'payloadTypeId' = '0': The supplied payload type id is invalid."},
    };
    for (const auto& [call, message] : cases)
    {
        EXPECT_EQ(message, MessageOf<ArgumentException>(call));
    }
    EXPECT_FALSE(PayloadTypeRepository::IsPayloadTypeNameValid(""));
    EXPECT_TRUE(PayloadTypeRepository::IsPayloadTypeNameValid("x"));
}

// Regression: the 16-bit payload type ids ran out after 65535 names and the
// next name silently received the invalid id 0; now every id up to 65535 is
// handed out once and the next new name fails, adding nothing.
TEST_F(PayloadTypeRepositoryTest, IdsEndAt65535WithAClearError)
{
    PayloadTypeRepository& payloadTypes = *this->repository;
    for (unsigned i = 1; i <= 65535; ++i)
    {
        ASSERT_EQ(PayloadTypeId(static_cast<std::uint16_t>(i)),
            payloadTypes.GetPayloadTypeId(String::Format("T{}", i)));
    }
    EXPECT_EQ("PayloadTypeRepository: Cannot add payload type name Extra: all 65535 payload type ids are used up.",
        MessageOf<InvalidOperationException>([&] { payloadTypes.GetPayloadTypeId("Extra"); }));
    EXPECT_EQ("PayloadTypeRepository: Cannot add payload type name Extra: all 65535 payload type ids are used up.",
        MessageOf<InvalidOperationException>([&] { payloadTypes.GetPayloadTypeId("Extra"); }));
    EXPECT_EQ(PayloadTypeId(65535), payloadTypes.GetPayloadTypeId("T65535"));
    EXPECT_EQ("T1", payloadTypes.GetPayloadTypeName(PayloadTypeId(1)));
}

TEST_F(PayloadTypeRepositoryTest, ConcurrentFirstUsesAgreeOnOneIdPerName)
{
    PayloadTypeRepository& payloadTypes = *this->repository;
    std::vector<std::vector<PayloadTypeId>> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
    {
        threads.emplace_back([&payloadTypes, &ids = seen[t]] {
            for (int i = 0; i < 100; ++i)
            {
                ids.push_back(payloadTypes.GetPayloadTypeId(String::Format("P{}", i)));
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::set<std::uint16_t> distinct;
    for (std::size_t t = 1; t < seen.size(); ++t)
    {
        EXPECT_EQ(seen[0], seen[t]);
    }
    for (PayloadTypeId id : seen[0])
    {
        distinct.insert(id.GetValue());
    }
    EXPECT_EQ(100u, distinct.size());
    EXPECT_EQ(1u, *distinct.begin());
    EXPECT_EQ(100u, *distinct.rbegin());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
