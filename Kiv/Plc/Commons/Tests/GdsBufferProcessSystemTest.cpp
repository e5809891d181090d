#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBufferManagement.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "GdsBufferProbe/GdsPayload.hpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer;

constexpr std::uint32_t Payloads = 1000000;

pid_t Start(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class GdsBufferProcessSystemTest : public GdsSegmentTest, public ::testing::WithParamInterface<GdsBufferKind>
{
};

// A writer and a reader process over one buffer of the segment: every image
// whole, never older than the one before (Ring: in order, a gap only with the
// overwritten flag), and the reader's dropped lookup leaves the identifier.
TEST_P(GdsBufferProcessSystemTest, WriterAndReaderProcessesAgree)
{
    auto table = Global().CreateBufferManagementSystem();
    auto layout = std::make_shared<Layout::DataLayout<GdsSharedData>>(Layout::DataLayout<GdsSharedData>::CreateRecord());
    layout->InsertVariable("payload", {DataType::UInt32 | DataType::Array, GdsPayload::Words}, 4, 0, 0);
    std::shared_ptr<IGdsBuffer> owner;
    const std::uint32_t id = table->AddBuffer(GetParam(), GetParam() == GdsBufferKind::Ring ? 8 : 0, layout,
                                              Kiv::Endianness::LittleEndian, false, owner);
    const std::string suffix = GdsSharedData::GetSegmentName().GetStdString().substr(
        std::string("Kiv_Plc_Commons_Internal_Gds_GdsSharedData").size());
    const std::vector<std::string> common{suffix, std::to_string(id),
                                          std::to_string(static_cast<std::uint32_t>(GetParam())),
                                          std::to_string(Payloads)};
    auto arguments = [&](const char* role) {
        std::vector<std::string> result{KIV_GDS_BUFFER_PROBE, role};
        result.insert(result.end(), common.begin(), common.end());
        return result;
    };
    const pid_t reader = Start(arguments("reader"));
    const pid_t writer = Start(arguments("writer"));
    EXPECT_EQ(Wait(writer), 0);
    EXPECT_EQ(Wait(reader), 0);
    std::shared_ptr<IGdsBuffer> found;
    EXPECT_TRUE(table->TryGetBufferPtrByBufferID(id, found));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GdsBufferProcessSystemTest,
                         ::testing::Values(GdsBufferKind::Single, GdsBufferKind::SingleUnsynced, GdsBufferKind::Double,
                                           GdsBufferKind::Quad, GdsBufferKind::Ring),
                         [](const auto& info) { return std::string(GetEnumString(info.param)); });

} // namespace
} // namespace Kiv::Plc::Commons::Tests
