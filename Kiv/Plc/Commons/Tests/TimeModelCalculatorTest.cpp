// The time-model calculators: the validation rules in their order with their
// messages, the first sync point with and without a master's I/O cycle, and
// the calculations' equality and text.
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculator.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using Kiv::System::Commons::ArgumentOutOfRangeException;

// The message of the ArgumentOutOfRangeException that action raises, or what
// happened instead.
std::string RangeMessage(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const ArgumentOutOfRangeException& e)
    {
        return e.GetMessage().GetStdString();
    }
    catch (const Kiv::Exception& e)
    {
        return "<other exception> " + e.GetMessage().GetStdString();
    }
    return "<no exception>";
}

TimePoint At(Duration sinceZero)
{
    return TimePoint(sinceZero);
}

EsmTimeModelConfig ValidConfig()
{
    return EsmTimeModelConfig{10ms, 1ms, 1ms};
}

MasterIoTimeModelCalculation Master(Duration first, Duration interval)
{
    MasterIoTimeModelCalculation master;
    master.TpFirst = At(first);
    master.MasterIoInterval = interval;
    return master;
}

struct RuleCase
{
    const char* what;
    std::function<void(CommonTimeModelSettings&, EsmTimeModelSettings&, EsmTimeModelConfig&,
                       MasterIoTimeModelCalculation&)>
        breakIt;
    const char* message;
};

TEST(TimeModelCalculatorTest, EsmRulesRaiseTheirMessagesInOrder)
{
    const RuleCase cases[] = {
        {"1", [](auto& c, auto&, auto&, auto&) { c.ResolutionTimegrid = 0ns; },
         "commonTimeModelSettings.ResolutionTimegrid 0us must be greater zero"},
        {"2", [](auto& c, auto&, auto&, auto&) { c.OffsetSystickToTimeWindows = -1us; },
         "commonTimeModelSettings.OffsetSystickToTimeWindows) -1us must be greater or eqal zero"},
        {"3", [](auto& c, auto&, auto&, auto&) { c.OffsetSystickToTimeWindows = 30us; },
         "commonTimeModelSettings.ResolutionTimegrid 100us must be an integer multiple of "
         "commonTimeModelSettings.OffsetSystickToTimeWindows 30us"},
        {"4", [](auto&, auto& s, auto&, auto&) { s.SyncPointIntervalMin = -2ms; },
         "esmTimeModelSettings.SyncPointIntervalMin -2000us must be greater zero"},
        {"5", [](auto&, auto&, auto& k, auto&) { k.SyncPointInterval = 0ns; },
         "esmTimeModelConfig.SyncPointInterval 0us must be greater zero"},
        {"6", [](auto&, auto&, auto& k, auto&) { k.WatchdogInterval = 0ns; },
         "esmTimeModelConfig.WatchdogInterval 0us must be greater zero"},
        {"7", [](auto&, auto&, auto& k, auto&) { k.IoInterval = -1500ns; },
         "esmTimeModelConfig.IoInterval -1us must be greater zero"},
        {"8", [](auto&, auto&, auto& k, auto&) { k.SyncPointInterval = 10100us; },
         "esmTimeModelConfig.SyncPointInterval 10100us must be an integer multiple of "
         "esmTimeModelSettings.SyncPointIntervalMin 500us"},
        {"9",
         [](auto& c, auto& s, auto&, auto&) {
             c.ResolutionTimegrid = 3ms;
             c.OffsetSystickToTimeWindows = 0ns;
             s.SyncPointIntervalMin = 1ms;
         },
         "esmTimeModelConfig.SyncPointInterval 10000us must be an integer multiple of "
         "commonTimeModelSettings.ResolutionTimegrid 3000us"},
        {"10", [](auto&, auto&, auto& k, auto&) { k.WatchdogInterval = 1500us; },
         "esmTimeModelConfig.SyncPointInterval 10000us must be an integer multiple of "
         "esmTimeModelConfig.WatchdogInterval 1500us"},
        // 1500 ns is shown as 1us.
        {"10", [](auto&, auto&, auto& k, auto&) { k.WatchdogInterval = 1500ns; },
         "esmTimeModelConfig.SyncPointInterval 10000us must be an integer multiple of "
         "esmTimeModelConfig.WatchdogInterval 1us"},
        // Passes 8 to 10 first: 10 ms is no multiple of 4 ms.
        {"11", [](auto&, auto&, auto& k, auto&) { k.IoInterval = 4ms; },
         "esmTimeModelConfig.SyncPointInterval 10000us must be an integer multiple of "
         "esmTimeModelConfig.IoInterval 4000us"},
        {"12", [](auto&, auto&, auto&, auto& m) { m.MasterIoInterval = -1500ns; },
         "masterIoTimeModelCalculation.MasterIoInterval -1us must be greater zero"},
    };
    for (const RuleCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CommonTimeModelSettings common;
        EsmTimeModelSettings settings;
        EsmTimeModelConfig config = ValidConfig();
        MasterIoTimeModelCalculation master = Master(2050us, 1500us);
        c.breakIt(common, settings, config, master);
        EXPECT_EQ(c.message, RangeMessage([&] {
                      EsmTimeModelCalculator::Validate(common, settings, config, master);
                  }));
        if (std::string(c.what) != "12")
        {
            EXPECT_EQ(c.message, RangeMessage([&] { EsmTimeModelCalculator::Validate(common, settings, config); }));
            // Init validates first and computes nothing.
            EXPECT_EQ(c.message,
                      RangeMessage([&] { EsmTimeModelCalculator::Init(common, settings, config, At(5ms)); }));
        }
    }
}

TEST(TimeModelCalculatorTest, SystickOffsetZeroOrADivisorOfTheGridPasses)
{
    for (const Duration offset : {Duration(0ns), Duration(50us), Duration(100us)})
    {
        CommonTimeModelSettings common;
        common.OffsetSystickToTimeWindows = offset;
        EXPECT_EQ("<no exception>", RangeMessage([&] {
                      EsmTimeModelCalculator::Validate(common, EsmTimeModelSettings{}, ValidConfig());
                  }));
    }
}

TEST(TimeModelCalculatorTest, MasterIoRulesRaiseTheirMessages)
{
    CommonTimeModelSettings common;
    const MasterIoTimeModelSettings settings;
    EXPECT_EQ("masterIoTimeModelConfig.Interval 0us must be greater zero", RangeMessage([&] {
                  MasterIoTimeModelCalculator::Validate(common, settings, MasterIoTimeModelConfig{0ns});
              }));
    EXPECT_EQ("masterIoTimeModelConfig.Interval 1050us must be an integer multiple of "
              "commonTimeModelSettings.ResolutionTimegrid 100us",
              RangeMessage([&] {
                  MasterIoTimeModelCalculator::Validate(common, settings, MasterIoTimeModelConfig{1050us});
              }));
    common.ResolutionTimegrid = 0ns;
    EXPECT_EQ("commonTimeModelSettings.ResolutionTimegrid 0us must be greater zero", RangeMessage([&] {
                  MasterIoTimeModelCalculator::Init(common, settings, MasterIoTimeModelConfig{1ms}, At(0ns));
              }));
}

TEST(TimeModelCalculatorTest, FirstSyncPointIsTheNextWholeMillisecondAfterTheStartupOffsetPlusTheSystickOffset)
{
    const CommonTimeModelSettings common;
    const EsmTimeModelSettings settings;
    for (const Duration now : {Duration(5300us), Duration(5ms)})
    {
        const EsmTimeModelCalculation calculation = EsmTimeModelCalculator::Init(common, settings, ValidConfig(), At(now));
        EXPECT_EQ(At(1006050us), TimePoint(calculation.TpFirst));
        EXPECT_EQ(0u, calculation.SeqNoVarsWrite);
        EXPECT_EQ(10ms, Duration(calculation.SyncPointInterval));
        EXPECT_EQ(1ms, Duration(calculation.WatchdogInterval));
        EXPECT_EQ(1ms, Duration(calculation.IoInterval));
        // No master-I/O model in force: exactly the same calculation.
        EXPECT_EQ(calculation, EsmTimeModelCalculator::Init(common, settings, ValidConfig(),
                                                            MasterIoTimeModelCalculation{}, At(now)));
    }
    MasterIoTimeModelSettings masterSettings;
    masterSettings.OffsetStartup = 2ms;
    const MasterIoTimeModelCalculation master =
        MasterIoTimeModelCalculator::Init(common, masterSettings, MasterIoTimeModelConfig{1500us}, At(5300us));
    EXPECT_EQ(At(8050us), TimePoint(master.TpFirst));
    EXPECT_EQ(1500us, Duration(master.MasterIoInterval));
}

TEST(TimeModelCalculatorTest, FirstSyncPointFollowsTheMasterCycleOnTheSystickGrid)
{
    const CommonTimeModelSettings common;
    EsmTimeModelSettings settings;
    settings.OffsetStartup = 0ns;
    // n = (10 ms - 2.05 ms) / 1.5 ms = 5, v = 2.05 ms + 6 * 1.5 ms = 11.05 ms.
    EXPECT_EQ(At(11050us), TimePoint(EsmTimeModelCalculator::Init(common, settings, ValidConfig(),
                                                                  Master(2050us, 1500us), At(10ms))
                                         .TpFirst));
    // One cycle further (12.55 ms) is off the grid, so 14.05 ms.
    EXPECT_EQ(At(14050us), TimePoint(EsmTimeModelCalculator::Init(common, settings, ValidConfig(),
                                                                  Master(2050us, 1500us), At(11100us))
                                         .TpFirst));
    // A whole-millisecond master cycle is taken as it comes.
    EXPECT_EQ(At(10050us), TimePoint(EsmTimeModelCalculator::Init(common, settings, ValidConfig(),
                                                                  Master(2050us, 2ms), At(10ms))
                                         .TpFirst));
}

// Pins the alignment loop that never ended for a master whose cycle starts
// never reach the systick grid.
TEST(TimeModelCalculatorTest, AMasterOffTheSystickGridRaises)
{
    const CommonTimeModelSettings common;
    const std::string message = RangeMessage([&] {
        EsmTimeModelCalculator::Init(common, EsmTimeModelSettings{}, ValidConfig(), Master(2060us, 1500us), At(10ms));
    });
    EXPECT_EQ("No cycle start of masterIoTimeModelCalculation (TpFirst 2060000ns, MasterIoInterval 1500000ns) lies "
              "on the systick grid of commonTimeModelSettings.OffsetSystickToTimeWindows 50us",
              message);
}

TEST(TimeModelCalculatorTest, CalculationsCompareAndPrintEveryField)
{
    EsmTimeModelCalculation esm;
    esm.SeqNoVarsWrite = 1;
    esm.TpFirst = At(1ms);
    esm.SyncPointInterval = 10ms;
    esm.WatchdogInterval = 1ms;
    esm.IoInterval = 1ms;
    std::ostringstream text;
    text << esm;
    EXPECT_EQ("EsmTimeModelCalculation(TimeModelCalculationBase(SeqNoVarsWrite=1 TpFirst=1000000) "
              "SyncPointInterval=10000000 WatchdogInterval=1000000 IoInterval=1000000)",
              text.str());
    EsmTimeModelCalculation other = esm;
    EXPECT_EQ(esm, other);
    other.IoInterval = 2ms;
    EXPECT_NE(esm, other);
    other = esm;
    other.SeqNoVarsWrite = 2;
    EXPECT_NE(esm, other);

    const EsmTimeModelCalculation fresh;
    EXPECT_EQ(500us, Duration(fresh.SyncPointInterval));
    EXPECT_EQ(500us, Duration(fresh.IoInterval));

    const MasterIoTimeModelCalculation master = Master(2ms, 1500us);
    std::ostringstream masterText;
    masterText << master;
    EXPECT_EQ("MasterIoTimeModelCalculation(TimeModelCalculationBase(SeqNoVarsWrite=0 TpFirst=2000000) "
              "MasterIoInterval=1500000)",
              masterText.str());
    EXPECT_NE(master, Master(2ms, 1ms));
    EXPECT_NE(master, Master(3ms, 1500us));
}

} // namespace
