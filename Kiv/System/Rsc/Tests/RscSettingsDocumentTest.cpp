// The RSC settings document read through the system's configuration document:
// one table of documents with the settings or the error each gives.
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Tests/XmlConfigTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Rsc/Internal/Config/RscConfiguration.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

using Kiv::System::Commons::InvalidConfigException;
using Kiv::System::Commons::Xml::XmlConfigDocument;
using Kiv::System::Rsc::Internal::Config::RscConfiguration;
using Kiv::System::Rsc::Internal::Config::RscSettings;

namespace
{

// Every value the document can set; the initialisers are the defaults.
struct Values
{
    std::int32_t connectTimeout = 3000;
    std::int32_t connectionsBacklog = 5;
    std::int32_t sessionTimeout = 0;
    std::uint32_t maxConnections = CommonRemoting::ServerSettings::DefaultMaxConnections;
    std::uint32_t threadStackSize = 0;
    std::uint32_t maxRequestAllocation = 16u * 1024 * 1024;
    std::int32_t sendTimeout = 5000;
    std::int32_t receiveTimeout = 5000;
    std::uint32_t readBufferSize = 256;
    std::uint32_t writeBufferSize = 256;
    bool authorize = false;
    std::string brokerIpcAddress = "*";
    std::int32_t brokerTcpPort = 41120;

    bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Values& v)
{
    return out << "connect " << v.connectTimeout << ", backlog " << v.connectionsBacklog << ", session "
               << v.sessionTimeout << ", maxConnections " << v.maxConnections << ", stack " << v.threadStackSize
               << ", request allocation " << v.maxRequestAllocation
               << ", send " << v.sendTimeout << ", receive " << v.receiveTimeout << ", read " << v.readBufferSize
               << ", write " << v.writeBufferSize << ", authorize " << v.authorize << ", broker "
               << v.brokerIpcAddress << ":" << v.brokerTcpPort;
}

Values ValuesOf(const RscSettings& settings)
{
    const auto& server = settings.GetServerSettings();
    return Values{CommonRemoting::RemotingSettings::clientSettings.connectTimeout,
        settings.GetIpcSettings().connectionsBacklog, settings.GetIpcSettings().sessionTimeout, server.maxConnections,
        server.threadStackSize, server.maxRequestAllocation, server.streamSettings.sendTimeout, server.streamSettings.receiveTimeout,
        server.streamSettings.readBufferSize, server.streamSettings.writeBufferSize, server.authorize,
        settings.GetBrokerIpcAddress(), settings.GetBrokerTcpPort()};
}

struct Case
{
    const char* name;
    // Below the root element.
    std::string content;
    // Empty: the load succeeds. Otherwise the beginning of the message of the
    // XML error inside the configuration error.
    std::string error;
    // After the load, also after a failed one (values read before an error stay).
    Values expected;
    std::string rootAttributes = " schemaVersion=\"1.0\"";
};

// Test names show the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

const Case cases[] = {
    {"OnlyTheConnectTimeoutLeavesEveryServerValue",
        "<RscSettings><ClientSettings connectTimeout=\"10000\"/></RscSettings>", "", {.connectTimeout = 10000}},
    {"SessionTimeoutWithoutChildrenKeepsTheStreamDefaults",
        "<RscSettings><IpcServerSettings sessionTimeout=\"7000\"/></RscSettings>", "", {.sessionTimeout = 7000}},
    {"EveryAttribute",
        "<RscSettings><ClientSettings connectTimeout=\"-1\"/>"
        "<IpcServerSettings connectionsBacklog=\"9\" sessionTimeout=\"-1\" maxConnections=\"0\" threadStackSize=\"65536\""
        " maxRequestAllocation=\"1048576\">"
        "<StreamSettings sendTimeout=\"100\" receiveTimeout=\"-1\" readBufferSize=\"4096\" writeBufferSize=\"8192\"/>"
        "<SecuritySettings authorize=\"true\"/></IpcServerSettings>"
        "<IpcBrokerSettings ipcAddress=\"kiv-test-broker\" tcpPort=\"45001\"/></RscSettings>",
        "",
        {.connectTimeout = -1, .connectionsBacklog = 9, .sessionTimeout = -1, .maxConnections = 0,
            .threadStackSize = 65536, .maxRequestAllocation = 1048576, .sendTimeout = 100, .receiveTimeout = -1, .readBufferSize = 4096,
            .writeBufferSize = 8192, .authorize = true, .brokerIpcAddress = "kiv-test-broker",
            .brokerTcpPort = 45001}},
    {"LaterRscSettingsOverrideEarlierOnes",
        "<RscSettings><IpcServerSettings connectionsBacklog=\"9\" sessionTimeout=\"1\"/></RscSettings>"
        "<RscSettings><IpcServerSettings sessionTimeout=\"2\"/></RscSettings>",
        "", {.connectionsBacklog = 9, .sessionTimeout = 2}},
    {"EmptySecuritySettingsFailsTheLoad",
        "<RscSettings><IpcServerSettings><SecuritySettings/></IpcServerSettings></RscSettings>",
        "GetAttributeValue failed for mandatory attribute: authorize elementName: SecuritySettings", {}},
    {"SecuritySettingsDirectlyBelowRscSettingsIsAnUnknownElement",
        "<RscSettings><SecuritySettings authorize=\"true\"/></RscSettings>",
        "Invalid XML element 'SecuritySettings' detected.", {}},
    {"UnknownElementsOfANewerSchemaAreSkipped",
        "<RscSettings><SecuritySettings authorize=\"true\"/><ClientSettings connectTimeout=\"5\"><Extra/></ClientSettings>"
        "<IpcServerSettings><Future/><StreamSettings sendTimeout=\"6\"/></IpcServerSettings></RscSettings><Other/>",
        "", {.connectTimeout = 5, .sendTimeout = 6}, " schemaVersion=\"9.0\""},
    {"UnknownElementBelowTheRoot", "<Other/><RscSettings/>", "Invalid XML element 'Other' detected.", {}},
    {"MissingRscSettings", "<!-- nothing -->", "Missing XML element 'RscSettings'.", {}},
    // A leading '-' on an unsigned value is refused, never wrapped to 4294967295.
    {"NegativeMaxConnectionsIsRefusedNotWrapped",
        "<RscSettings><IpcServerSettings maxConnections=\"-1\"/></RscSettings>",
        "Cast of attribute maxConnections to unsigned int failed value: -1", {}},
    {"NegativeBufferSizeIsRefusedNotWrapped",
        "<RscSettings><IpcServerSettings><StreamSettings readBufferSize=\"512\" writeBufferSize=\"-256\"/>"
        "</IpcServerSettings></RscSettings>",
        "Cast of attribute writeBufferSize to unsigned int failed value: -256", {.readBufferSize = 512}},
    {"LettersInASignedAttributeNameInt",
        "<RscSettings><IpcServerSettings connectionsBacklog=\"3\"><StreamSettings sendTimeout=\"soon\"/>"
        "</IpcServerSettings></RscSettings>",
        "Cast of attribute sendTimeout to int failed value: soon", {.connectionsBacklog = 3}},
    {"ValuesBeforeAnErrorStay",
        "<RscSettings><ClientSettings connectTimeout=\"42\"/>"
        "<IpcServerSettings connectionsBacklog=\"8\" sessionTimeout=\"x\" maxConnections=\"1\"/></RscSettings>",
        "Cast of attribute sessionTimeout to int failed value: x", {.connectTimeout = 42, .connectionsBacklog = 8}},
    {"TooLargeUnsigned", "<RscSettings><IpcServerSettings threadStackSize=\"4294967296\"/></RscSettings>",
        "Cast of attribute threadStackSize to unsigned int failed value: 4294967296", {}},
    {"AuthorizeNotABoolean",
        "<RscSettings><IpcServerSettings><SecuritySettings authorize=\"maybe\"/></IpcServerSettings></RscSettings>",
        "wrong boolean value for attribute authorize", {}},
    {"BrokerPortZeroIsRefused", "<RscSettings><IpcBrokerSettings tcpPort=\"0\"/></RscSettings>",
        "Attribute tcpPort of element IpcBrokerSettings must be a port from 1 to 65535, value: 0", {}},
    {"BrokerPortAboveTheRangeIsRefused", "<RscSettings><IpcBrokerSettings tcpPort=\"65536\"/></RscSettings>",
        "Attribute tcpPort of element IpcBrokerSettings must be a port from 1 to 65535, value: 65536", {}},
    {"EmptyBrokerAddressIsRefused", "<RscSettings><IpcBrokerSettings ipcAddress=\"\" tcpPort=\"45002\"/></RscSettings>",
        "Attribute ipcAddress of element IpcBrokerSettings must not be empty", {}},
    {"BrokerAddressAlone", "<RscSettings><IpcBrokerSettings ipcAddress=\"other\"/></RscSettings>", "",
        {.brokerIpcAddress = "other"}},
};

class RscSettingsDocumentTest : public Kiv::System::Commons::Xml::Tests::XmlConfigTest,
                                public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        XmlConfigTest::SetUp();
        CommonRemoting::RemotingSettings::clientSettings.connectTimeout = 3000;
    }

    void TearDown() override
    {
        CommonRemoting::RemotingSettings::clientSettings.connectTimeout = 3000;
        XmlConfigTest::TearDown();
    }
};

} // namespace

TEST_P(RscSettingsDocumentTest, Loads)
{
    const Case& c = GetParam();
    const Kiv::String path = this->Write("Rsc.settings",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument" + c.rootAttributes + ">" + c.content +
            "</RscSettingsDocument>\n");
    RscConfiguration configuration;
    XmlConfigDocument document(RscConfiguration::documentXmlName, configuration);
    std::string error;
    try
    {
        EXPECT_TRUE(document.TryLoad(path));
    }
    catch (const InvalidConfigException& e)
    {
        ASSERT_NE(e.GetInnerException(), nullptr) << e.ToString();
        error = e.GetInnerException()->GetMessage().GetStdString();
    }
    if (c.error.empty())
    {
        EXPECT_EQ(error, "");
    }
    else
    {
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
    EXPECT_EQ(ValuesOf(configuration.GetRscSettings()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, RscSettingsDocumentTest, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RscSettingsTest, DebugModeLiftsEveryTimeoutWhateverTheDocumentSaid)
{
    RscSettings settings;
    CommonRemoting::RemotingSettings::clientSettings.connectTimeout = 10000;
    settings.EnableDebugMode();
    const Values values = ValuesOf(settings);
    EXPECT_EQ(values.connectTimeout, -1);
    EXPECT_EQ(values.sessionTimeout, -1);
    EXPECT_EQ(values.sendTimeout, -1);
    EXPECT_EQ(values.receiveTimeout, -1);
    EXPECT_EQ(values.readBufferSize, 256u);
    CommonRemoting::RemotingSettings::clientSettings.connectTimeout = 3000;
}

TEST(RscSettingsTest, DefaultsNameNoIpcAddressAndTurnOnIpcSupport)
{
    CommonRemoting::RemotingSettings::HasIpcSupport = false;
    const RscSettings settings;
    EXPECT_TRUE(CommonRemoting::RemotingSettings::HasIpcSupport);
    EXPECT_EQ(settings.GetIpcSettings().socketName, "");
    EXPECT_EQ(settings.GetRemotingSettings().idleTime, 5);
    EXPECT_EQ(settings.GetRemotingSettings().waitTime, 1);
    EXPECT_EQ(settings.GetServerSettings().authorizator, nullptr);
}
