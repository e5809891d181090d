// The acf configuration document: reading, merging over includes, generic
// components, equality and the refusal to write.
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfigurationLoader.hpp"
#include "Kiv/System/Acf/Tests/AcfDocumentTestBase.hpp"
#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::System::Acf::Tests
{
namespace
{

using namespace Kiv::System::Acf::Internal::Sm::Config;
using String = Kiv::BasicString<char>;

constexpr const char* mainProcess = "MainProcess";

std::string Doc(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<AcfConfigurationDocument schemaVersion=\"1.0\">\n" + body
           + "\n</AcfConfigurationDocument>\n";
}

class AcfConfigurationTest : public AcfDocumentTestBase
{
protected:
    // Loads the document written as "Main.acf.config", unresolved.
    AcfConfiguration LoadMain(const std::string& body)
    {
        AcfConfiguration configuration;
        AcfConfigurationLoader::Load(AcfConfiguration::documentXmlName, this->Write("Main.acf.config", Doc(body)),
            configuration);
        return configuration;
    }

    std::string LoadFailure(const std::string& body)
    {
        return InnermostFailure([&] { this->LoadMain(body); });
    }

    static const Component& Item(const AcfConfiguration& configuration, const char* name)
    {
        return configuration.GetComponents().GetItems().at(name);
    }
};

TEST_F(AcfConfigurationTest, ReadsEveryAttributeAndResolvesPathsAgainstTheFile)
{
    const AcfConfiguration configuration = this->LoadMain(R"(
  <Processes>
    <Process name="Rt1" localTcpPort="+41100" processOwner="plc" workingDirectory="work" settingsPath="Rt1.acf.settings"
             binaryPath="/opt/bin/Kiv.System.Application" core="-2" debugBreak="1" external="false" args="--x=1"/>
    <Process name="Rt2"/>
  </Processes>
  <Libraries>
    <Library name="Lib" binaryPath="lib/libLib.so">
      <Dependencies>
        <Dependency binaryPath="lib/libDep1.so"/>
        <Dependency binaryPath="/abs/libDep2.so"/>
      </Dependencies>
    </Library>
  </Libraries>
  <Components>
    <Component name="A" type="T" library="Lib" process="Rt1" isRequired="true" isEnabled="0" final="1" startOrder="+7">
      <Settings path="first.settings"/>
      <Settings path="A.settings"/>
    </Component>
    <Component name="B" type="T" library="Lib"/>
  </Components>)");

    const Process& rt1 = configuration.GetProcesses().GetItems().at("Rt1");
    EXPECT_EQ(41100, rt1.GetLocalTcpPort());
    EXPECT_EQ("plc", rt1.GetProcessOwner());
    EXPECT_EQ(this->Path("work"), rt1.GetWorkingDirectory());
    EXPECT_EQ(this->Path("Rt1.acf.settings"), rt1.GetSettingsPath());
    EXPECT_EQ("/opt/bin/Kiv.System.Application", rt1.GetBinaryPath());
    EXPECT_EQ(-2, rt1.GetCore());
    EXPECT_TRUE(rt1.IsDebugBreak());
    EXPECT_FALSE(rt1.IsExternal());
    EXPECT_EQ("--x=1", rt1.GetArgs());

    // Empty path attributes stay empty rather than becoming the folder.
    const Process& rt2 = configuration.GetProcesses().GetItems().at("Rt2");
    EXPECT_EQ("", rt2.GetWorkingDirectory());
    EXPECT_EQ(0, rt2.GetLocalTcpPort());
    EXPECT_EQ(0, rt2.GetCore());

    const Library& library = configuration.GetLibraries().GetItems().at("Lib");
    EXPECT_EQ(this->Path("lib/libLib.so"), library.GetBinaryPath());
    const std::vector<String> dependencies = library.GetDependencies().GetBinaryPaths();
    ASSERT_EQ(2u, dependencies.size());
    EXPECT_EQ(this->Path("lib/libDep1.so"), dependencies[0]);
    EXPECT_EQ("/abs/libDep2.so", dependencies[1]);

    const Component& a = Item(configuration, "A");
    EXPECT_EQ("T", a.GetType());
    EXPECT_EQ("Rt1", a.GetProcess());
    EXPECT_TRUE(a.IsRequired());
    EXPECT_FALSE(a.IsEnabled());
    EXPECT_TRUE(a.IsFinal());
    EXPECT_EQ(7u, a.GetStartOrder());
    EXPECT_TRUE(a.HasStartOrder());
    EXPECT_EQ(this->Path("A.settings"), a.GetSettings().GetPath());

    const Component& b = Item(configuration, "B");
    EXPECT_EQ("", b.GetProcess());
    EXPECT_FALSE(b.IsRequired());
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_FALSE(b.IsFinal());
    EXPECT_EQ(4294967295u, b.GetStartOrder());
    EXPECT_FALSE(b.HasStartOrder());
    EXPECT_EQ("", b.GetSettings().GetPath());
}

TEST_F(AcfConfigurationTest, BadValuesFailWithTheirMessages)
{
    struct Case
    {
        const char* body;
        const char* message; // the start of the innermost message
    };
    const Case cases[] = {
        {R"(<Processes><Process localTcpPort="1"/></Processes>)",
            "GetAttributeValue failed for mandatory attribute: name elementName: Process"},
        {R"(<Processes><Process name="P" localTcpPort=""/></Processes>)",
            "Cast of attribute localTcpPort to int failed value: "},
        {R"(<Processes><Process name="P" localTcpPort="2147483648"/></Processes>)",
            "Cast of attribute localTcpPort to int failed value: 2147483648"},
        {R"(<Processes><Process name="P" core="0x1"/></Processes>)", "Cast of attribute core to int failed value: 0x1"},
        {R"(<Processes><Process name="P" debugBreak="yes"/></Processes>)", "wrong boolean value for attribute debugBreak"},
        {R"(<Libraries><Library name="L"/></Libraries>)",
            "GetAttributeValue failed for mandatory attribute: binaryPath elementName: Library"},
        {R"(<Libraries><Library name="L" binaryPath="l.so"><Dependencies><Dependency binaryPath=""/></Dependencies></Library></Libraries>)",
            "Dependency's binaryPath must not be empty. ("},
        {R"(<Libraries><Library name="L" binaryPath="l.so"><Dependencies><Dependency binaryPath="/d.so"/><Dependency binaryPath="/d.so"/></Dependencies></Library></Libraries>)",
            "Dependency '/d.so' is already declared! ("},
        {R"(<Components><Component name="C" library="L"/></Components>)",
            "GetAttributeValue failed for mandatory attribute: type elementName: Component"},
        {R"(<Components><Component name="C" type="T" library="L" startOrder="4294967296"/></Components>)",
            "Cast of attribute startOrder to unsigned int failed value: 4294967296"},
        // A leading "-" on the unsigned start order is refused, not wrapped to 4294967295.
        {R"(<Components><Component name="C" type="T" library="L" startOrder="-1"/></Components>)",
            "Cast of attribute startOrder to unsigned int failed value: -1"},
        {R"(<Components><Component name="C" type="T" library="L"><Settings/></Component></Components>)",
            "GetAttributeValue failed for mandatory attribute: path elementName: Settings"},
        {R"(<Unknown/>)", "Invalid XML element 'Unknown' detected. ("},
        {R"(<Processes><Process name="P"><Child/></Process></Processes>)", "Invalid XML element 'Child' detected. ("},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(this->LoadFailure(c.body).starts_with(c.message)) << c.body << "\n" << this->LoadFailure(c.body);
    }
}

TEST_F(AcfConfigurationTest, BoundaryNumbersAreAccepted)
{
    const AcfConfiguration configuration = this->LoadMain(R"(
  <Processes><Process name="P" localTcpPort="-2147483648" core="2147483647"/></Processes>
  <Components><Component name="C" type="T" library="L" startOrder="4294967295"/></Components>)");
    EXPECT_EQ(INT32_MIN, configuration.GetProcesses().GetItems().at("P").GetLocalTcpPort());
    EXPECT_EQ(INT32_MAX, configuration.GetProcesses().GetItems().at("P").GetCore());
    EXPECT_EQ(4294967295u, Item(configuration, "C").GetStartOrder());
    EXPECT_TRUE(Item(configuration, "C").HasStartOrder());
}

TEST_F(AcfConfigurationTest, AFalseConditionSkipsTheElement)
{
    const AcfConfiguration configuration = this->LoadMain(R"(
  <Processes><Process name="P" condition="false"/><Process name="Q" condition="true"/></Processes>)");
    EXPECT_EQ(0u, configuration.GetProcesses().GetItems().count("P"));
    EXPECT_EQ(1u, configuration.GetProcesses().GetItems().count("Q"));
}

TEST_F(AcfConfigurationTest, DuplicatesAcrossIncludesFailAndKeepTheFirstEntry)
{
    struct Case
    {
        const char* main;
        const char* included;
        const char* message;
    };
    const Case cases[] = {
        {R"(<Processes><Process name="Rt1" core="1"/></Processes>)",
            R"(<Processes><Process name="Rt1" core="2"/></Processes>)", "Process 'Rt1' is already declared! ("},
        {R"(<Libraries><Library name="L" binaryPath="/a.so"/></Libraries>)",
            R"(<Libraries><Library name="L" binaryPath="/b.so"/></Libraries>)", "Library 'L' is already declared! ("},
        {R"(<Components><Component name="C" type="T" library="L" process="Rt1"/></Components>)",
            R"(<Components><Component name="C" type="U" library="L" process="*"/></Components>)",
            "Duplicated component name occurs: 'C'"},
    };
    for (const Case& c : cases)
    {
        this->Write("sub/Included.acf.config", Doc(c.included));
        AcfConfiguration configuration;
        const std::string main = this->Write("Main.acf.config",
            Doc(std::string(R"(<Includes><Include path="sub/Included.acf.config"/></Includes>)") + c.main));
        const std::string failure = InnermostFailure(
            [&] { AcfConfigurationLoader::Load(AcfConfiguration::documentXmlName, main, configuration); });
        EXPECT_TRUE(failure.starts_with(c.message)) << failure;
        if (configuration.GetProcesses().GetItems().count("Rt1") != 0)
        {
            EXPECT_EQ(1, configuration.GetProcesses().GetItems().at("Rt1").GetCore());
        }
        if (configuration.GetLibraries().GetItems().count("L") != 0)
        {
            EXPECT_EQ("/a.so", configuration.GetLibraries().GetItems().at("L").GetBinaryPath());
        }
        if (configuration.GetComponents().GetItems().count("C") != 0)
        {
            EXPECT_EQ("T", Item(configuration, "C").GetType());
        }
    }
}

TEST_F(AcfConfigurationTest, AStaticEntryTakesOnlyNonEmptySettingsPathAndProcess)
{
    AcfConfiguration configuration;
    Component scm("Scm", "ScmComponent", "ScmLibrary", Settings("/code/Scm.settings"));
    scm.SetStatic(true);
    scm.SetStartOrder(3);
    configuration.GetComponents().AddItem(scm);
    Component other("Other", "T", "L", Settings("/code/Other.settings"));
    other.SetStatic(true);
    other.SetProcess("Rt9");
    configuration.GetComponents().AddItem(other);

    AcfConfigurationLoader::Load(AcfConfiguration::documentXmlName, this->Write("Main.acf.config", Doc(R"(
  <Components>
    <Component name="Scm" type="Changed" library="Changed" process="Rt1" isRequired="true" startOrder="9">
      <Settings path="/doc/Scm.settings"/>
    </Component>
    <Component name="Other" type="T" library="L"/>
  </Components>)")),
        configuration);

    const Component& merged = Item(configuration, "Scm");
    EXPECT_EQ("ScmComponent", merged.GetType());
    EXPECT_EQ("ScmLibrary", merged.GetLibrary());
    EXPECT_EQ("Rt1", merged.GetProcess());
    EXPECT_FALSE(merged.IsRequired());
    EXPECT_EQ(3u, merged.GetStartOrder());
    EXPECT_EQ("/doc/Scm.settings", merged.GetSettings().GetPath());
    EXPECT_EQ("Rt9", Item(configuration, "Other").GetProcess());
    EXPECT_EQ("/code/Other.settings", Item(configuration, "Other").GetSettings().GetPath());
}

TEST_F(AcfConfigurationTest, IncludeCyclesAreReadOnceAndGenericComponentsOfIncludesResolve)
{
    // Main includes A and itself; A includes Main and B; B includes A.
    this->Write("a/A.acf.config", Doc(R"(
  <Includes><Include path="../Main.acf.config"/><Include path="b/B.acf.config"/></Includes>
  <Processes><Process name="Rt1"/></Processes>
  <Components><Component name="Trace" type="TraceType" library="L" process="*"/></Components>)"));
    this->Write("a/b/B.acf.config", Doc(R"(
  <Includes><Include path="../A.acf.config"/><Include path="./../b/B.acf.config"/></Includes>
  <Processes><Process name="Rt2"/></Processes>
  <Components><Component name="Plc" type="PlcType" library="L" process="Rt2"/></Components>)"));
    const std::string main = this->Write("Main.acf.config", Doc(R"(
  <Includes><Include path="a/A.acf.config"/><Include path="Main.acf.config"/></Includes>
  <Processes><Process name="MainProcess"/></Processes>
  <Components>
    <Component name="Core" type="CoreType" library="L" process="MainProcess"/>
    <Component name="Rt1Only" type="X" library="L" process="Rt1"/>
  </Components>)"));

    AcfConfiguration configuration;
    AcfConfigurationLoader::Load(main, false, configuration, mainProcess);

    const Components::Map& items = configuration.GetComponents().GetItems();
    EXPECT_EQ(6u, items.size());
    EXPECT_EQ(mainProcess, Item(configuration, "Trace").GetProcess());
    EXPECT_EQ("Rt1", Item(configuration, "Trace@Rt1").GetProcess());
    EXPECT_EQ("Rt2", Item(configuration, "Trace@Rt2").GetProcess());
    EXPECT_EQ("TraceType", Item(configuration, "Trace@Rt2").GetType());
    EXPECT_TRUE(configuration.GetComponents().GetMultiProcessItems().empty());
}

TEST_F(AcfConfigurationTest, GenericComponentsResolvePerProcess)
{
    const std::string body = R"(
  <Processes>
    <Process name="MainProcess"/><Process name="Rt1"/><Process name="Rt2"/><Process name="Idle"/>
    <Process name="Ext" external="true"/><Process name="Other" binaryPath="/usr/bin/other"/>
    <Process name="Host" binaryPath="/opt/Kiv.System.Application"/>
  </Processes>
  <Components>
    <Component name="Base" type="BaseType" library="L" process="MainProcess"/>
    <Component name="R1" type="TraceType" library="L" process="Rt1"/>
    <Component name="R2" type="X" library="L" process="Rt2"/>
    <Component name="X@Rt2" type="Own" library="Own" process="Rt2" isRequired="true"/>
    <Component name="Trace" type="TraceType" library="TL" process="*"/>
    <Component name="X" type="XType" library="XL" process="*"/>
  </Components>)";

    AcfConfiguration configuration = this->LoadMain(body);
    configuration.ResolveMultiProcessItems(false, mainProcess);

    // Processes that nothing names are gone unless they are external or run
    // another program; so they get no generic copies either.
    const Processes::Map& processes = configuration.GetProcesses().GetItems();
    EXPECT_EQ(0u, processes.count("Idle"));
    EXPECT_EQ(0u, processes.count("Host"));
    EXPECT_EQ(1u, processes.count("Ext"));
    EXPECT_EQ(1u, processes.count("Other"));

    const Components::Map& items = configuration.GetComponents().GetItems();
    EXPECT_EQ(mainProcess, Item(configuration, "Trace").GetProcess());
    EXPECT_EQ("TL", Item(configuration, "Trace").GetLibrary());
    // Rt1 has an explicit entry of the type: no copy there, one warning.
    EXPECT_EQ(0u, items.count("Trace@Rt1"));
    EXPECT_EQ(1u, this->CountLogged("Component 'R1' of type 'TraceType' was explicitly configured in process 'Rt1' "
                                    "but also through generic configuration using '*' as process name."));
    EXPECT_EQ("Rt2", Item(configuration, "Trace@Rt2").GetProcess());
    EXPECT_EQ("Ext", Item(configuration, "Trace@Ext").GetProcess());
    EXPECT_EQ("Other", Item(configuration, "X@Other").GetProcess());
    // The explicit entry that bears the joined name keeps its own properties.
    EXPECT_EQ("Own", Item(configuration, "X@Rt2").GetType());
    EXPECT_TRUE(Item(configuration, "X@Rt2").IsRequired());
    // Copies carry defaults only.
    const Component& copy = Item(configuration, "X@Rt1");
    EXPECT_EQ("XType", copy.GetType());
    EXPECT_EQ("XL", copy.GetLibrary());
    EXPECT_FALSE(copy.HasStartOrder());
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_FALSE(copy.IsStatic());
    EXPECT_TRUE(configuration.GetComponents().GetMultiProcessItems().empty());

    AcfConfiguration single = this->LoadMain(body);
    single.ResolveMultiProcessItems(true, mainProcess);
    EXPECT_EQ(1u, single.GetComponents().GetItems().count("X"));
    for (const auto& [name, component] : single.GetComponents().GetItems())
    {
        EXPECT_EQ(String::npos, name.find("X@Rt1")) << name;
        EXPECT_EQ(String::npos, name.find("Trace@")) << name;
    }
}

TEST_F(AcfConfigurationTest, AComponentWithoutProcessKeepsOnlyTheProcessWithoutName)
{
    AcfConfiguration configuration = this->LoadMain(R"(
  <Processes><Process name=""/><Process name="MainProcess"/></Processes>
  <Components>
    <Component name="C" type="T" library="L"/>
    <Component name="G" type="GT" library="L" process="*"/>
  </Components>)");
    configuration.ResolveMultiProcessItems(false, mainProcess);
    EXPECT_EQ(1u, configuration.GetProcesses().GetItems().count(""));
    EXPECT_EQ(0u, configuration.GetProcesses().GetItems().count(mainProcess));
    EXPECT_EQ("", Item(configuration, "G").GetProcess());
    EXPECT_EQ(2u, configuration.GetComponents().GetItems().size());
}

TEST_F(AcfConfigurationTest, EqualityComparesWhatTheProgramLibraryManagerMustSee)
{
    const std::string library = R"(<Libraries><Library name="L" binaryPath="/l.so"><Dependencies>
      <Dependency binaryPath="/a.so"/><Dependency binaryPath="/b.so"/></Dependencies></Library></Libraries>)";
    const std::string swapped = R"(<Libraries><Library name="L" binaryPath="/l.so"><Dependencies>
      <Dependency binaryPath="/b.so"/><Dependency binaryPath="/a.so"/></Dependencies></Library></Libraries>)";
    EXPECT_TRUE(this->LoadMain(library).Equals(this->LoadMain(library)));
    EXPECT_FALSE(this->LoadMain(library).Equals(this->LoadMain(swapped)));

    const std::string plain = R"(<Components><Component name="C" type="T" library="L"/></Components>)";
    const std::string generic = R"(<Components><Component name="C" type="T" library="L"/>
      <Component name="G" type="T" library="L" process="*"/></Components>)";
    EXPECT_TRUE(this->LoadMain(plain).Equals(this->LoadMain(generic)));

    const std::string ordered = R"(<Components><Component name="C" type="T" library="L" startOrder="4294967295"/></Components>)";
    EXPECT_FALSE(this->LoadMain(plain).Equals(this->LoadMain(ordered)));

    const std::string process = R"(<Processes><Process name="P" args="a"/></Processes>)";
    const std::string otherArgs = R"(<Processes><Process name="P" args="b"/></Processes>)";
    EXPECT_FALSE(this->LoadMain(process).Equals(this->LoadMain(otherArgs)));
}

TEST_F(AcfConfigurationTest, SettingsOverloadLeavesGenericComponentsUnresolved)
{
    this->Write("conf/One.acf.config", Doc(R"(<Components><Component name="G" type="T" library="L" process="*"/></Components>)"));
    this->Write("conf/Two.acf.config", Doc(R"(<Components><Component name="C" type="T" library="L"/></Components>)"));
    Commons::Configuration::ConfigurationSettings settings;
    Commons::Xml::XmlConfigDocument settingsDocument("Cfg", settings);
    settingsDocument.LoadString("<Cfg><Include path=\"" + this->Path("conf/*.acf.config") + "\"/></Cfg>");

    AcfConfiguration configuration;
    AcfConfigurationLoader::Load(AcfConfiguration::documentXmlName, settings, configuration);
    EXPECT_EQ(1u, configuration.GetComponents().GetItems().count("C"));
    EXPECT_EQ(1u, configuration.GetComponents().GetMultiProcessItems().count("G"));
}

TEST_F(AcfConfigurationTest, OverwriteTakesTheChangeableFieldsOnly)
{
    const AcfConfiguration configuration = this->LoadMain(R"(<Components>
    <Component name="C" type="T" library="L1" process="Rt1" startOrder="5"><Settings path="/c.settings"/></Component>
    <Component name="F" type="T" library="L1" final="true"/>
    <Component name="D" type="U" library="L1"/>
  </Components>)");
    AcfConfiguration otherConfiguration = this->LoadMain(R"(<Components>
    <Component name="C" type="T" library="L2" process="Rt2" isRequired="true" isEnabled="false" final="true" startOrder="9">
      <Settings path="/other.settings"/></Component>
    <Component name="E" type="T" library="L1"/>
  </Components>)");
    const Component& other = Item(otherConfiguration, "C");

    AcfConfiguration holder;
    Commons::Xml::XmlConfigDocument document(AcfConfiguration::documentXmlName, holder);
    Commons::Xml::XmlSerializationContext context(document, Kiv::BasicVersion(1, 0, 0, 0));
    Commons::Xml::XmlReader reader = Commons::Xml::XmlReader::CreateForString("<X/>");

    Component target = Item(configuration, "C");
    target.Overwrite(reader, context, other);
    EXPECT_EQ("L2", target.GetLibrary());
    EXPECT_EQ("Rt2", target.GetProcess());
    EXPECT_TRUE(target.IsRequired());
    EXPECT_FALSE(target.IsEnabled());
    EXPECT_TRUE(target.IsFinal());
    EXPECT_EQ(5u, target.GetStartOrder());
    EXPECT_EQ("/c.settings", target.GetSettings().GetPath());

    Component final = Item(configuration, "F");
    Component named = Item(configuration, "C");
    Component typed = Item(configuration, "D");
    EXPECT_TRUE(InnermostFailure([&] { final.Overwrite(reader, context, Item(configuration, "F")); })
                    .starts_with("Component 'F' can not overwritten, because the flag 'final' is set! ("));
    EXPECT_TRUE(InnermostFailure([&] { named.Overwrite(reader, context, Item(otherConfiguration, "E")); })
                    .starts_with("Component 'C' can not overwritten, because the names are diffrent! ("));
    Component sameNameOtherType("D", "T", "L1", Settings());
    EXPECT_TRUE(InnermostFailure([&] { typed.Overwrite(reader, context, sameNameOtherType); })
                    .starts_with("Component 'D' can not overwritten, because the types are diffrent! ("));
}

TEST_F(AcfConfigurationTest, MissingFileFails)
{
    AcfConfiguration configuration;
    EXPECT_THROW(AcfConfigurationLoader::Load(this->Path("none.acf.config"), false, configuration, mainProcess),
        Commons::InvalidConfigException);
    EXPECT_EQ("Could not load XML file: " + this->Path("none.acf.config"),
        InnermostFailure([&] { AcfConfigurationLoader::Load(this->Path("none.acf.config"), false, configuration, mainProcess); }));
}

TEST_F(AcfConfigurationTest, EveryClassRefusesToWrite)
{
    AcfConfiguration configuration;
    Commons::Xml::XmlConfigDocument document(AcfConfiguration::documentXmlName, configuration);
    Commons::Xml::XmlSerializationContext context(document, Kiv::BasicVersion(1, 0, 0, 0));
    Commons::Xml::XmlBuffer buffer;
    Commons::Xml::XmlWriter writer(buffer, true, "UTF-8");
    Component component("C", "T", "L", Settings("/s"));
    Library library("L", "/l.so");
    Dependency dependency(String("/d.so"));
    Settings settings(String("/s"));
    Process process(String("P"));
    Commons::Xml::IXmlSerializable* objects[] = {&configuration, &configuration.GetProcesses(), &process,
        &configuration.GetLibraries(), &library, &library.GetDependencies(), &dependency,
        &configuration.GetComponents(), &component, &settings};
    for (Commons::Xml::IXmlSerializable* object : objects)
    {
        EXPECT_EQ("The operation 'WriteXml' is not implemented yet.",
            InnermostFailure([&] { object->WriteXml(writer, context); }));
        EXPECT_THROW(object->WriteXml(writer, context), Commons::NotImplementedException);
    }
}

} // namespace
} // namespace Kiv::System::Acf::Tests
