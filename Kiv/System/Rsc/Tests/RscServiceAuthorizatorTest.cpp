#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/RscServiceAuthorizator.hpp"
#include "Kiv/System/Security/Internal/DisableSecurityContext.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

namespace Kiv::System::Rsc::Services
{
namespace
{

using Kiv::System::Security::SecurityContext;
using Kiv::System::Security::SecurityToken;

// Records what it was asked and answers as told.
class RecordingAuthorizator : public IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const SecurityToken& token, const String& objectName) override
    {
        tokens.push_back(token);
        objects.push_back(objectName.GetStdString());
        return allow;
    }

    bool allow = true;
    std::vector<SecurityToken> tokens;
    std::vector<std::string> objects;
};

constexpr const char* DirectoryService = "Kiv.System.Commons.Services.Io.IDirectoryService2";

TEST(RscServiceAuthorizatorTest, WithoutSecurityContextTheCallPassesEvenWithoutAuthorizator)
{
    RscServiceAuthorizator authorizator("Kiv", DirectoryService, nullptr);
    EXPECT_NO_THROW(authorizator.AuthorizeServiceInvocation("Exists"));
}

TEST(RscServiceAuthorizatorTest, AsksForTheMethodsPermissionObjectWithTheCurrentToken)
{
    RecordingAuthorizator recorder;
    RscServiceAuthorizator authorizator("Kiv", DirectoryService, &recorder);
    SecurityToken token = 41;
    SecurityContext context(token);
    token = 42;
    authorizator.AuthorizeServiceInvocation("Exists");
    ASSERT_EQ(recorder.objects.size(), 1u);
    EXPECT_EQ(recorder.objects[0], "kiv.rsc.gateway/Kiv/Kiv.System.Commons.Services.Io.IDirectoryService2/Exists");
    EXPECT_EQ(recorder.tokens[0], 42u);
}

// Pins that the names made once per method (as the generated security stubs
// ask) are the ones the per-call form makes, refusal text included.
TEST(RscServiceAuthorizatorTest, MethodsNamedAtConstructionAskAndRefuseAsByName)
{
    RecordingAuthorizator recorder;
    RscServiceAuthorizator authorizator("Kiv/A%", DirectoryService, &recorder, {"Exists", "Read"});
    SecurityToken token = 7;
    SecurityContext context(token);
    authorizator.AuthorizeMethodInvocation(1);
    authorizator.AuthorizeServiceInvocation("Read");
    ASSERT_EQ(recorder.objects.size(), 2u);
    EXPECT_EQ(recorder.objects[0], "kiv.rsc.gateway/Kiv%2FA%25/Kiv.System.Commons.Services.Io.IDirectoryService2/Read");
    EXPECT_EQ(recorder.objects[1], recorder.objects[0]);
    EXPECT_EQ(recorder.tokens[0], 7u);

    recorder.allow = false;
    std::string messages[2];
    for (int i = 0; i < 2; ++i)
    {
        try
        {
            if (i == 0)
            {
                authorizator.AuthorizeMethodInvocation(0);
            }
            else
            {
                authorizator.AuthorizeServiceInvocation("Exists");
            }
            ADD_FAILURE() << "no exception";
        }
        catch (const Kiv::System::Commons::NotAuthorizedException& e)
        {
            messages[i] = e.GetMessage().GetStdString();
        }
    }
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_NE(messages[0].find("IDirectoryService2/Exists'"), std::string::npos);
    EXPECT_THROW(authorizator.AuthorizeMethodInvocation(2), Kiv::System::Commons::InvalidOperationException);
}

TEST(RscServiceAuthorizatorTest, RefusalRaisesNotAuthorizedWithTheObjectInItsMessage)
{
    RecordingAuthorizator recorder;
    recorder.allow = false;
    RscServiceAuthorizator authorizator("Kiv", "Kiv.System.Commons.Services.Io.IFileService", &recorder);
    SecurityToken token = 1;
    SecurityContext context(token);
    try
    {
        authorizator.AuthorizeServiceInvocation("Read");
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::NotAuthorizedException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Not authorized to execute: Rsc service invocation of "
                                  "'kiv.rsc.gateway/Kiv/Kiv.System.Commons.Services.Io.IFileService/Read'");
    }
}

TEST(RscServiceAuthorizatorTest, MissingAuthorizatorUnderSecurityContextIsAnInvalidOperation)
{
    RscServiceAuthorizator authorizator("Kiv", DirectoryService, nullptr);
    SecurityToken token = 1;
    SecurityContext context(token);
    try
    {
        authorizator.AuthorizeServiceInvocation("Exists");
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Authorizator was not set for secure service call "
                                  "'kiv.rsc.gateway/Kiv/Kiv.System.Commons.Services.Io.IDirectoryService2/Exists'");
    }
}

TEST(RscServiceAuthorizatorTest, DisableScopeSkipsTheCheck)
{
    RecordingAuthorizator recorder;
    recorder.allow = false;
    RscServiceAuthorizator authorizator("Kiv", DirectoryService, &recorder);
    SecurityToken token = 1;
    SecurityContext context(token);
    {
        Kiv::System::Security::Internal::DisableSecurityContext disable;
        EXPECT_NO_THROW(authorizator.AuthorizeServiceInvocation("Exists"));
    }
    EXPECT_TRUE(recorder.objects.empty());
    EXPECT_THROW(authorizator.AuthorizeServiceInvocation("Exists"), Kiv::System::Commons::NotAuthorizedException);
}

// Pins the fault that provider "A/B" with service "C" and provider "A" with
// service "B/C" asked for the same permission object.
TEST(RscServiceAuthorizatorTest, SeparatorsInsideNamesCannotMoveTheBoundaryBetweenThem)
{
    struct Case
    {
        const char* provider;
        const char* service;
        const char* prefix;
    };
    const Case cases[] = {
        {"A/B", "C", "kiv.rsc.gateway/A%2FB/C/"},
        {"A", "B/C", "kiv.rsc.gateway/A/B%2FC/"},
        {"A%2FB", "C", "kiv.rsc.gateway/A%252FB/C/"},
        {"Kiv", DirectoryService, "kiv.rsc.gateway/Kiv/Kiv.System.Commons.Services.Io.IDirectoryService2/"},
        {"", "", "kiv.rsc.gateway///"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RscServiceAuthorizator(c.provider, c.service, nullptr).GetPermissionObjectPrefix(), c.prefix)
            << c.provider << " | " << c.service;
    }
    EXPECT_NE(RscServiceAuthorizator("A/B", "C", nullptr).GetPermissionObjectPrefix(),
        RscServiceAuthorizator("A", "B/C", nullptr).GetPermissionObjectPrefix());
}

TEST(RscServiceAuthorizatorTest, NullNamesAreRefused)
{
    EXPECT_THROW(RscServiceAuthorizator(nullptr, "S", nullptr), Kiv::System::Commons::ArgumentNullException);
    EXPECT_THROW(RscServiceAuthorizator("P", nullptr, nullptr), Kiv::System::Commons::ArgumentNullException);
}

TEST(RscServiceAuthorizatorTest, ExceptionsOfTheAuthorizatorPassThroughUnchanged)
{
    class ThrowingAuthorizator : public IRscAuthorizator
    {
    public:
        bool IsServiceCallAllowed(const SecurityToken&, const String&) override
        {
            throw Kiv::System::Commons::InvalidOperationException("session table gone");
        }
    } throwing;
    RscServiceAuthorizator authorizator("Kiv", DirectoryService, &throwing);
    SecurityToken token = 1;
    SecurityContext context(token);
    try
    {
        authorizator.AuthorizeServiceInvocation("Exists");
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessage(), "session table gone");
    }
}

} // namespace
} // namespace Kiv::System::Rsc::Services
