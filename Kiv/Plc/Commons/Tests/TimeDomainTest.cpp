// The time domain in one process: the segment and its objects, publication
// and reading of the calculations with their sequence numbers, the bounded
// waits of a writer, and the proxy's failures.
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/exceptions.hpp>

#include <chrono>
#include <thread>
#include <cstring>

#include "Kiv/Plc/Commons/Tests/RealtimeTestSupport.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using Kiv::Plc::Commons::Tests::At;
using Kiv::Plc::Commons::Tests::MessageOf;
using Kiv::Plc::Commons::Tests::RealtimeTest;

class TimeDomainTest : public RealtimeTest
{
protected:
    void TearDown() override
    {
        TimeDomainProxy::DisposeInstance();
        TimeDomain::DisposeInstance();
        TimeDomainSharedData::Remove();
        RealtimeTest::TearDown();
    }

    static EsmTimeModelCalculation Calculation(Duration first, Duration interval)
    {
        EsmTimeModelCalculation calculation;
        calculation.TpFirst = At(first);
        calculation.SyncPointInterval = interval;
        calculation.WatchdogInterval = interval;
        calculation.IoInterval = interval;
        return calculation;
    }
};

TEST_F(TimeDomainTest, SegmentIsNamedAfterItsTypeOwnerAndGroupOnlyAndStartsWithTheInitialContents)
{
    EXPECT_EQ("/Kiv_Plc_Commons_Internal_Esm_Realtime_TimeDomainSharedData" + this->suffix,
              TimeDomainSharedData::GetSegmentName());
    {
        const mode_t previous = ::umask(0);
        TimeDomain::CreateInstance();
        ::umask(previous);
    }
    struct stat status
    {
    };
    ASSERT_EQ(0, ::stat(("/dev/shm" + TimeDomainSharedData::GetSegmentName()).c_str(), &status));
    EXPECT_EQ(0660u, status.st_mode & 07777);
    EXPECT_EQ(1024, status.st_size);

    const TimeDomain& domain = TimeDomain::GetInstance();
    EXPECT_EQ(100us, domain.GetCommonTimeModelSettings().ResolutionTimegrid);
    EXPECT_EQ(50us, domain.GetCommonTimeModelSettings().OffsetSystickToTimeWindows);
    const EsmTimeModelSettings settings = domain.GetEsmTimeModelSettings();
    EXPECT_EQ(1s, settings.OffsetStartup);
    EXPECT_EQ(0ns, settings.OffsetToTimeWindowTask);
    EXPECT_EQ(500us, settings.OffsetToTimeWindowWatchdog);
    EXPECT_EQ(500us, settings.OffsetToTimeWindowIo);
    EXPECT_EQ(500us, settings.SyncPointIntervalMin);
    EXPECT_EQ(0ns, domain.GetMasterIoTimeModelSettings().OffsetStartup);
    // Nothing published yet: the default calculation under the number that
    // no calculation a reader holds matches.
    const EsmTimeModelCalculation initial = domain.GetEsmTimeModelCalculation();
    EXPECT_EQ(0xFFFFFFFFu, initial.SeqNoVarsWrite);
    EXPECT_EQ(TimePoint(), TimePoint(initial.TpFirst));
    EXPECT_EQ(500us, Duration(initial.IoInterval));
    EXPECT_FALSE(domain.AreEqualEsmTimeModelCalculation(EsmTimeModelCalculation{}));
    EXPECT_TRUE(domain.AreEqualEsmTimeModelCalculation(initial));
    EXPECT_EQ(0xFFFFFFFFu, domain.GetMasterIoTimeModelCalculation().SeqNoVarsWrite);
    EXPECT_EQ(0ns, Duration(domain.GetMasterIoTimeModelCalculation().MasterIoInterval));
}

TEST_F(TimeDomainTest, PublicationsNumberTheCalculationsAndAnEqualOneIsNotPublished)
{
    TimeModelCalculationData<EsmTimeModelCalculation> data;
    EXPECT_TRUE(data.SetCalculation(Calculation(5ms, 1ms)));
    EXPECT_EQ(1u, data.sequenceNumber.load());
    const EsmTimeModelCalculation read = data.GetCalculation();
    EXPECT_EQ(1u, read.SeqNoVarsWrite);
    EXPECT_EQ(At(5ms), TimePoint(read.TpFirst));
    EXPECT_TRUE(data.IsCurrent(read));

    EXPECT_FALSE(data.SetCalculation(Calculation(5ms, 1ms)));
    EXPECT_EQ(1u, data.sequenceNumber.load());
    EXPECT_TRUE(data.IsCurrent(read));

    data.sequenceNumber = 0xFFFFFFFE;
    EXPECT_TRUE(data.SetCalculation(Calculation(6ms, 1ms)));
    EXPECT_EQ(0xFFFFFFFFu, data.sequenceNumber.load());
    EXPECT_TRUE(data.SetCalculation(Calculation(7ms, 1ms)));
    EXPECT_EQ(1u, data.sequenceNumber.load());
    EXPECT_EQ(At(7ms), TimePoint(data.GetCalculation().TpFirst));
}

TEST_F(TimeDomainTest, InitEsmTimeModelPublishesAtEachCallAndAValidationErrorPublishesNothing)
{
    TimeDomain& domain = TimeDomain::CreateInstance();
    const EsmTimeModelConfig config{10ms, 1ms, 1ms};
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(domain.InitEsmTimeModel(config));
    const EsmTimeModelCalculation first = domain.GetEsmTimeModelCalculation();
    EXPECT_EQ(1u, first.SeqNoVarsWrite);
    EXPECT_GT(TimePoint(first.TpFirst), before + 1s);
    EXPECT_EQ(50us, TimePoint(first.TpFirst).time_since_epoch() % 1ms);
    EXPECT_EQ(10ms, Duration(first.SyncPointInterval));

    // The first sync point depends on the current time.
    std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(domain.InitEsmTimeModel(config));
    EXPECT_EQ(2u, domain.GetEsmTimeModelCalculation().SeqNoVarsWrite);
    EXPECT_FALSE(domain.AreEqualEsmTimeModelCalculation(first));

    EXPECT_EQ("esmTimeModelConfig.SyncPointInterval 10000us must be an integer multiple of "
              "esmTimeModelConfig.IoInterval 4000us",
              MessageOf([&] { domain.InitEsmTimeModel(EsmTimeModelConfig{10ms, 1ms, 4ms}); }));
    EXPECT_EQ(2u, domain.GetEsmTimeModelCalculation().SeqNoVarsWrite);

    // A master-I/O model published through a proxy aligns the next Esm one.
    TimeDomainProxy& proxy = TimeDomainProxy::CreateInstance();
    EXPECT_TRUE(proxy.InitMasterIoTimeModel(MasterIoTimeModelConfig{1500us}));
    const MasterIoTimeModelCalculation master = proxy.GetMasterIoTimeModelCalculation();
    EXPECT_EQ(1u, master.SeqNoVarsWrite);
    // Another sync-point interval: the aligned first sync point may be the
    // one published before.
    EXPECT_TRUE(domain.InitEsmTimeModel(EsmTimeModelConfig{20ms, 1ms, 1ms}));
    const EsmTimeModelCalculation aligned = proxy.GetEsmTimeModelCalculation();
    EXPECT_EQ(Duration::zero(), (TimePoint(aligned.TpFirst) - TimePoint(master.TpFirst)) % 1500us);
    EXPECT_EQ(50us, TimePoint(aligned.TpFirst).time_since_epoch() % 1ms);
}

TEST_F(TimeDomainTest, SettingsWrittenByTheOwnerAreReadThroughTheProxy)
{
    TimeDomain& domain = TimeDomain::CreateInstance();
    const TimeDomainProxy& proxy = TimeDomainProxy::CreateInstance();
    domain.SetCommonTimeModelSettings(CommonTimeModelSettings{200us, 100us});
    EsmTimeModelSettings settings;
    settings.OffsetToTimeWindowTask = 300us;
    domain.SetEsmTimeModelSettings(settings);
    EXPECT_EQ(200us, proxy.GetCommonTimeModelSettings().ResolutionTimegrid);
    EXPECT_EQ(300us, proxy.GetEsmTimeModelSettings().OffsetToTimeWindowTask);
}

// Pins the proxy that unmapped the segment under its owner in the same
// process when it went first.
TEST_F(TimeDomainTest, AProxyGoingFirstLeavesTheOwnersMapping)
{
    TimeDomain& domain = TimeDomain::CreateInstance();
    TimeDomainProxy::CreateInstance();
    TimeDomainProxy::DisposeInstance();
    EXPECT_TRUE(domain.InitEsmTimeModel(EsmTimeModelConfig{10ms, 1ms, 1ms}));
    EXPECT_EQ(1u, domain.GetEsmTimeModelCalculation().SeqNoVarsWrite);
    TimeDomain::DisposeInstance();
    EXPECT_FALSE(TimeDomainSharedData::IsCreated());
    EXPECT_NE(0, ::access(("/dev/shm" + TimeDomainSharedData::GetSegmentName()).c_str(), F_OK));
}

TEST_F(TimeDomainTest, AStaleSegmentIsReplaced)
{
    const std::string name = TimeDomainSharedData::GetSegmentName();
    const int descriptor = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(0, ::ftruncate(descriptor, 4096));
    void* mapping = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    ASSERT_NE(MAP_FAILED, mapping);
    std::memset(mapping, 0x5A, 4096);
    ::munmap(mapping, 4096);
    ::close(descriptor);

    TimeDomain& domain = TimeDomain::CreateInstance();
    EXPECT_EQ(0xFFFFFFFFu, domain.GetEsmTimeModelCalculation().SeqNoVarsWrite);
    EXPECT_EQ(100us, domain.GetCommonTimeModelSettings().ResolutionTimegrid);
}

TEST_F(TimeDomainTest, AProxyWithoutSegmentOrWithoutItsObjectsIsNotConstructed)
{
    EXPECT_THROW(TimeDomainProxy::CreateInstance(), boost::interprocess::interprocess_exception);
    EXPECT_FALSE(TimeDomainProxy::IsCreated());
    EXPECT_FALSE(TimeDomainSharedData::IsCreated());

    // Pins the proxy that kept a null pointer for an object the segment lacks.
    TimeDomainSharedData& data = TimeDomainSharedData::CreateAndGetInstance(1024);
    data.GetSegmentManager()->construct<CommonTimeModelSettings>("CommonTimeModelSettings")();
    TimeDomainSharedData::ReleaseInstance(false);
    ASSERT_FALSE(TimeDomainSharedData::IsCreated());
    try
    {
        TimeDomainProxy::CreateInstance();
        ADD_FAILURE() << "a proxy over an incomplete segment was made";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ("The time domain segment '" + TimeDomainSharedData::GetSegmentName() +
                      "' has no object 'EsmTimeModelCalculationData'.",
                  e.GetMessage().GetStdString());
    }
    EXPECT_FALSE(TimeDomainSharedData::IsCreated());
}

TEST_F(TimeDomainTest, TheOwnerTwiceFailsWithTheSingletonError)
{
    TimeDomain::CreateInstance();
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomain' was "
              "created yet!",
              MessageOf([] { TimeDomain::CreateInstance(); }));
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomainProxy' "
              "was not created yet!",
              MessageOf([] { TimeDomainProxy::GetInstance(); }));
}

// Pins the writer that waited without end for a reader count or a writer
// lock left behind by a process that died holding it.
TEST_F(TimeDomainTest, AStaleReaderOrWriterLockDelaysAPublicationButDoesNotStopIt)
{
    TimeModelCalculationData<EsmTimeModelCalculation> data;
    data.slots[0].readers = 1;
    data.slots[1].readers = 3;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(data.SetCalculation(Calculation(5ms, 1ms)));
    EXPECT_TRUE(data.SetCalculation(Calculation(6ms, 1ms)));
    EXPECT_EQ(2u, data.sequenceNumber.load());
    EXPECT_EQ(At(6ms), TimePoint(data.GetCalculation().TpFirst));

    data.writerLock = 1;
    EXPECT_TRUE(data.SetCalculation(Calculation(7ms, 1ms)));
    EXPECT_EQ(0, data.writerLock.load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_EQ(3u, this->MessagesContaining("it is taken over").size() + this->MessagesContaining("the count is reset").size());
}

} // namespace
