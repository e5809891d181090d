#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "Kiv/System/Ve/ServiceType.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

struct NamedType
{
    ServiceType type;
    std::uint32_t value;
    const char* name;
};

// Peers and reports rely on both the numbers and the texts.
const NamedType namedTypes[] = {
    {ServiceType::Process, 0, "Process"},
    {ServiceType::SharedLibrary, 1, "SharedLibrary"},
    {ServiceType::Semaphore, 2, "Semaphore"},
    {ServiceType::Mutex, 3, "Mutex"},
    {ServiceType::Thread, 4, "Thread"},
    {ServiceType::SharedMemory, 5, "SharedMemory"},
    {ServiceType::MessageQueue, 6, "MessageQueue"},
    {ServiceType::Socket, 7, "Socket"},
    {ServiceType::Timer, 9, "Timer"},
    {ServiceType::RWLockService, 10, "RWLockService"},
    {ServiceType::File, 14, "File"},
    {ServiceType::ConditionVariable, 15, "ConditionVariable"},
    {ServiceType::TraceController, 16, "TraceController"},
    {ServiceType::SignalHandler, 17, "SignalHandler"},
};

TEST(ServiceTypeTest, EveryNamedTypeWritesAndReadsItsName)
{
    for (const NamedType& entry : namedTypes)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.value, static_cast<std::uint32_t>(entry.type));

        std::ostringstream out;
        out << entry.type;
        EXPECT_FALSE(out.fail());
        EXPECT_EQ(entry.name, out.str());

        std::istringstream in(entry.name);
        ServiceType read = ServiceType::NetworkInterfaceInfo;
        in >> read;
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(entry.type, read);
    }
}

TEST(ServiceTypeTest, TypeWithoutNameWritesItsNumberAndFailsTheStream)
{
    std::ostringstream out;
    out << ServiceType::NetworkInterfaceInfo;
    EXPECT_EQ("18", out.str());
    EXPECT_TRUE(out.fail());
}

TEST(ServiceTypeTest, ReadingAWordThatIsNoExactNameFailsAndKeepsTheValue)
{
    const char* words[] = {"timer", "RWLock", "NetworkInterfaceInfo", "18", "Timer2"};
    for (const char* word : words)
    {
        SCOPED_TRACE(word);
        std::istringstream in(word);
        ServiceType value = ServiceType::Mutex;
        in >> value;
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(ServiceType::Mutex, value);
    }
}

TEST(ServiceTypeTest, ReadingTakesOneWhitespaceDelimitedWord)
{
    std::istringstream in("  Timer Socket");
    ServiceType first = ServiceType::Process;
    ServiceType second = ServiceType::Process;
    in >> first >> second;
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(ServiceType::Timer, first);
    EXPECT_EQ(ServiceType::Socket, second);
}

} // namespace
} // namespace Kiv::System::Ve::Tests
