// The trace-controller service against a session daemon of the test's own:
// sessions and their outputs, starting, stopping, snapshots, loading and
// destroying, and the texts of every refusal.
#include "Kiv/System/Ve/Internal/Linux/TraceControllerService.hpp"

#include <gtest/gtest.h>
#include <lttng/lttng.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ITraceControllerService.hpp"
#include "Kiv/System/Ve/Tests/LttngTestEnvironment.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using Kiv::System::Ve::ITraceControllerService;
using Kiv::System::Ve::Exceptions::VeException;
using Kiv::System::Ve::Tests::LttngTestEnvironment;

// The message of the VeException that action throws.
std::string VeMessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VeException& e)
    {
        return e.GetMessage().GetStdString();
    }
    catch (const Kiv::Exception& e)
    {
        return "<not a VeException> " + e.GetMessage().GetStdString();
    }
    return "<no exception>";
}

std::vector<std::string> ToStd(const std::vector<Kiv::String>& texts)
{
    std::vector<std::string> result;
    for (const Kiv::String& text : texts)
    {
        result.push_back(text.GetStdString());
    }
    return result;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class TraceControllerServiceSystemTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->lttng = std::make_unique<LttngTestEnvironment>();
        this->service.reset(GetServiceFactory().CreateTraceController());
    }

    void TearDown() override
    {
        this->service.reset();
        this->lttng.reset();
        VeTest::TearDown();
    }

    // False when the test cannot go on (skipped or failed).
    bool StartDaemon()
    {
        std::string reason;
        if (!this->lttng->StartDaemon(reason))
        {
            [&reason] { GTEST_SKIP() << reason; }();
            return false;
        }
        EXPECT_TRUE(this->service->IsSessionDaemonAlive());
        return this->service->IsSessionDaemonAlive();
    }

    std::unique_ptr<LttngTestEnvironment> lttng;
    std::unique_ptr<ITraceControllerService> service;
};

TEST_F(TraceControllerServiceSystemTest, IsMadeByTheFactory)
{
    EXPECT_EQ("TraceControllerService", this->service->GetObjectName().GetStdString());
    EXPECT_EQ(Kiv::System::Ve::ServiceType::TraceController, this->service->GetServiceType());
}

TEST_F(TraceControllerServiceSystemTest, WithoutADaemonQueriesFail)
{
    EXPECT_FALSE(this->service->IsSessionDaemonAlive());
    const int code = -LTTNG_ERR_NO_SESSIOND;
    EXPECT_EQ(fmt::format("Could not query session list from tracing service. Error {} ({})", lttng_strerror(code),
                          code),
              VeMessageOf([&] { this->service->ListSessions(); }));
    EXPECT_EQ(fmt::format("Could not query session list from tracing service for Snapshot mode detection. "
                          "Error {} ({})",
                          lttng_strerror(code), code),
              VeMessageOf([&] { this->service->IsSessionInSnapshotMode("any"); }));
    // A failed query reads as a missing session here.
    EXPECT_EQ("Cannot check enable mode of Session: Session any does not exist",
              VeMessageOf([&] { this->service->IsSessionEnabled("any"); }));
}

TEST_F(TraceControllerServiceSystemTest, ListsTheSessionsItCreatedWithTheirOutputs)
{
    if (!this->StartDaemon())
    {
        return;
    }
    const std::string normalOutput = *this->lttng / "normal-out";
    const std::string snapshotOutput = *this->lttng / "snapshot-out";
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-normal", "--output=" + normalOutput}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-snap", "--snapshot", "--output=" + snapshotOutput}));

    const std::vector<std::string> sessions = ToStd(this->service->ListSessions());
    EXPECT_EQ(2u, sessions.size());
    EXPECT_TRUE(Contains(sessions, "kiv-normal"));
    EXPECT_TRUE(Contains(sessions, "kiv-snap"));

    EXPECT_EQ(std::vector<std::string>{normalOutput}, ToStd(this->service->ListSessionOutputs("kiv-normal")));
    EXPECT_EQ(std::vector<std::string>{snapshotOutput}, ToStd(this->service->ListSessionOutputs("kiv-snap")));
    EXPECT_FALSE(this->service->IsSessionInSnapshotMode("kiv-normal"));
    EXPECT_TRUE(this->service->IsSessionInSnapshotMode("kiv-snap"));
    EXPECT_FALSE(this->service->IsSessionEnabled("kiv-normal"));

    // Names are compared exactly: a prefix names no session.
    for (const char* name : {"kiv-none", "kiv-norma", "kiv-normal "})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(fmt::format("Cannot list session output locations: Session {} does not exist", name),
                  VeMessageOf([&] { this->service->ListSessionOutputs(name); }));
        EXPECT_EQ(fmt::format("Cannot check snapshot mode of Session: Session {} does not exist", name),
                  VeMessageOf([&] { this->service->IsSessionInSnapshotMode(name); }));
        EXPECT_EQ(fmt::format("Cannot check enable mode of Session: Session {} does not exist", name),
                  VeMessageOf([&] { this->service->IsSessionEnabled(name); }));
    }
}

TEST_F(TraceControllerServiceSystemTest, StartsStopsRecordsAndDestroysSessions)
{
    if (!this->StartDaemon())
    {
        return;
    }
    const std::string snapshotOutput = *this->lttng / "snapshot-out";
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-normal", "--output=" + (*this->lttng / "out")}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"enable-event", "-u", "-a", "-s", "kiv-normal"}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-snap", "--snapshot", "--output=" + snapshotOutput}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"enable-event", "-u", "-a", "-s", "kiv-snap"}));

    EXPECT_TRUE(this->service->StartSession("kiv-normal"));
    EXPECT_TRUE(this->service->IsSessionEnabled("kiv-normal"));
    EXPECT_TRUE(this->service->StopSession("kiv-normal"));
    EXPECT_FALSE(this->service->IsSessionEnabled("kiv-normal"));

    EXPECT_EQ("Cannot record session snapshot: Session kiv-normal is not in snapshot mode",
              VeMessageOf([&] { this->service->RecordSessionSnapshot("kiv-normal"); }));
    EXPECT_TRUE(this->service->StartSession("kiv-snap"));
    EXPECT_TRUE(this->service->RecordSessionSnapshot("kiv-snap"));
    EXPECT_FALSE(std::filesystem::is_empty(snapshotOutput));
    // A snapshot into an explicit folder leaves the configured output alone.
    const auto entries = [](const std::string& folder)
    {
        std::error_code ignored;
        return std::distance(std::filesystem::directory_iterator(folder, ignored), {});
    };
    const auto configuredEntries = entries(snapshotOutput);
    const std::string explicitOutput = *this->lttng / "explicit-out";
    EXPECT_TRUE(this->service->RecordSessionSnapshot("kiv-snap", explicitOutput));
    EXPECT_EQ(1, entries(explicitOutput));
    EXPECT_EQ(configuredEntries, entries(snapshotOutput));
    EXPECT_EQ("Cannot record session snapshot: Session kiv-normal is not in snapshot mode",
              VeMessageOf([&] { this->service->RecordSessionSnapshot("kiv-normal", explicitOutput); }));

    const std::string startFailure = VeMessageOf([&] { this->service->StartSession("kiv-none"); });
    EXPECT_EQ(0u, startFailure.rfind("Could not start session. Error: ", 0)) << startFailure;
    const std::string stopFailure = VeMessageOf([&] { this->service->StopSession("kiv-none"); });
    EXPECT_EQ(0u, stopFailure.rfind("Could not stop session. Error: ", 0)) << stopFailure;

    // Destroying raises the root exception, not the layer's.
    try
    {
        this->service->DestroySession("kiv-none");
        ADD_FAILURE() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(nullptr, dynamic_cast<const VeException*>(&e));
        EXPECT_EQ(0u, e.GetMessage().GetStdString().rfind("Could not destroy session. Error: ", 0));
    }
    EXPECT_TRUE(this->service->DestroySession("kiv-normal"));
    EXPECT_TRUE(this->service->DestroySession("kiv-snap"));
    EXPECT_TRUE(this->service->ListSessions().empty());
}

TEST_F(TraceControllerServiceSystemTest, LoadsASavedSessionConfiguration)
{
    if (!this->StartDaemon())
    {
        return;
    }
    const std::string saved = *this->lttng / "saved";
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-saved", "--output=" + (*this->lttng / "out")}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"save", "kiv-saved", "--output-path=" + saved}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"destroy", "kiv-saved"}));
    ASSERT_TRUE(this->service->ListSessions().empty());

    EXPECT_TRUE(this->service->LoadSessionConfiguration("kiv-saved", saved));
    EXPECT_EQ(std::vector<std::string>{"kiv-saved"}, ToStd(this->service->ListSessions()));

    const std::string failure = VeMessageOf(
        [&] { this->service->LoadSessionConfiguration("kiv-other", *this->lttng / "missing"); });
    EXPECT_EQ(0u, failure.rfind("Could not load session. Error ", 0)) << failure;
}

} // namespace
