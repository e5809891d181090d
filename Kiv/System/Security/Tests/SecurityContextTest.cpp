#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <thread>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Security/Internal/DisableSecurityContext.hpp"
#include "Kiv/System/Security/Internal/SecurityChannelContext.hpp"
#include "Kiv/System/Security/Internal/SecurityInformationContext.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

namespace Kiv::System::Security
{
namespace
{

using Internal::DisableSecurityContext;
using Internal::SecurityChannelContext;
using Internal::SecurityChannelInfo;
using Internal::SecurityInformationContext;
using Rsc::Services::RscServerContext;

// The channel context only holds the server context by reference; these tests
// never look through it, so any well-aligned storage stands in for it.
RscServerContext& FakeServerContext()
{
    alignas(std::max_align_t) static std::array<unsigned char, 64> storage{};
    return reinterpret_cast<RscServerContext&>(storage);
}

std::array<bool, 3> CurrentFlags()
{
    return {SecurityContext::HasCurrent(), SecurityInformationContext::HasCurrent(),
        SecurityChannelContext::HasCurrent()};
}

TEST(SecurityContextTest, NewThreadHasNoContextOfAnyClass)
{
    SecurityToken token = 7;
    SecurityContext security(token);
    SecurityInformationContext information(token);
    SecurityChannelContext channel(SecurityChannelInfo(1, 2, true, true), FakeServerContext());
    ASSERT_EQ(CurrentFlags(), (std::array<bool, 3>{true, true, true}));

    std::array<bool, 3> seen{true, true, true};
    std::thread worker([&seen] {
        pthread_setname_np(pthread_self(), "kiv-test-ctx");
        seen = CurrentFlags();
    });
    worker.join();
    EXPECT_EQ(seen, (std::array<bool, 3>{false, false, false}));
}

TEST(SecurityContextTest, GetCurrentWithoutContextThrowsItsClassMessage)
{
    try
    {
        SecurityContext::GetCurrent();
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(e.GetMessage(), "Cannot provide current security context: secure context was not setup");
    }
    try
    {
        SecurityInformationContext::GetCurrent();
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(e.GetMessage(),
            "Cannot provide current security information context: security information context was not setup");
    }
    try
    {
        SecurityChannelContext::GetCurrent();
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Cannot provide current SecurityChannelContext: context was not intantiated on stack");
    }
}

TEST(SecurityContextTest, NotRequiredContextLeavesNoneCurrentAndRestoresTheCallersAfterwards)
{
    SecurityToken outerToken = 1;
    SecurityToken innerToken = 2;
    SecurityContext outer(outerToken);
    {
        SecurityContext inner(false, innerToken);
        EXPECT_FALSE(SecurityContext::HasCurrent());
    }
    ASSERT_TRUE(SecurityContext::HasCurrent());
    EXPECT_EQ(&SecurityContext::GetCurrent(), &outer);
}

// Pins the fault that an inner context's end left no context of its class
// current, so the caller's remaining work ran unchecked (or uninformed).
TEST(SecurityContextTest, InnerContextOfEachClassRestoresTheOuterOneWhenItEnds)
{
    SecurityToken outerToken = 10;
    SecurityToken innerToken = 20;
    SecurityContext outerSecurity(outerToken);
    SecurityInformationContext outerInformation(outerToken);
    SecurityChannelContext outerChannel(SecurityChannelInfo(0, 1, false, true), FakeServerContext());
    {
        SecurityContext innerSecurity(innerToken);
        SecurityInformationContext innerInformation(innerToken);
        SecurityChannelContext innerChannel(SecurityChannelInfo(5, 6, true, false), FakeServerContext());
        EXPECT_EQ(SecurityContext::GetCurrent().token, 20u);
        EXPECT_EQ(SecurityInformationContext::GetCurrent().token, 20u);
        EXPECT_EQ(SecurityChannelContext::GetCurrent().GetChannelInfo().GetConnectionId(), 6u);
    }
    EXPECT_EQ(&SecurityContext::GetCurrent(), &outerSecurity);
    EXPECT_EQ(&SecurityInformationContext::GetCurrent(), &outerInformation);
    EXPECT_EQ(&SecurityChannelContext::GetCurrent(), &outerChannel);
}

TEST(SecurityContextTest, OutermostContextsLeaveNoneCurrentWhenTheyEnd)
{
    {
        SecurityToken token = 3;
        SecurityContext security(token);
        SecurityInformationContext information(token);
        SecurityChannelContext channel(SecurityChannelInfo(0, 1, false, false), FakeServerContext());
    }
    EXPECT_EQ(CurrentFlags(), (std::array<bool, 3>{false, false, false}));
}

TEST(SecurityContextTest, DisableScopeHidesOnlyTheSecurityContextAndRestoresIt)
{
    SecurityToken token = 4;
    SecurityContext security(token);
    SecurityInformationContext information(token);
    SecurityChannelContext channel(SecurityChannelInfo(0, 1, false, true), FakeServerContext());
    {
        DisableSecurityContext disable;
        EXPECT_EQ(CurrentFlags(), (std::array<bool, 3>{false, true, true}));
    }
    EXPECT_EQ(&SecurityContext::GetCurrent(), &security);
}

TEST(SecurityContextTest, DisableScopeWithoutContextLeavesNone)
{
    {
        DisableSecurityContext disable;
        EXPECT_FALSE(SecurityContext::HasCurrent());
    }
    EXPECT_FALSE(SecurityContext::HasCurrent());
}

TEST(SecurityContextTest, SecurityContextReadsThroughItsTokenReferenceInformationContextKeepsItsCopy)
{
    SecurityToken token = 100;
    SecurityContext security(token);
    SecurityInformationContext information(token);
    token = 200;
    EXPECT_EQ(SecurityContext::GetCurrent().token, 200u);
    EXPECT_EQ(SecurityInformationContext::GetCurrent().token, 100u);
}

TEST(SecurityContextTest, ChannelContextKeepsItsInformationAndServerContext)
{
    SecurityChannelContext channel(SecurityChannelInfo(11, 22, true, false), FakeServerContext());
    const SecurityChannelInfo& info = SecurityChannelContext::GetCurrent().GetChannelInfo();
    EXPECT_EQ(info.GetGatewayId(), 11u);
    EXPECT_EQ(info.GetConnectionId(), 22u);
    EXPECT_TRUE(info.IsEncrypted());
    EXPECT_FALSE(info.IsAuthorized());
    EXPECT_EQ(&SecurityChannelContext::GetCurrent().GetServerContext(), &FakeServerContext());
}

} // namespace
} // namespace Kiv::System::Security
