#include "Kiv/System/Commons/OpenSslAdapter.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace Kiv::System::Commons::Tests
{

namespace
{

constexpr int lockMode = 1;
constexpr int unlockMode = 2;

class OpenSslAdapterTest : public Ve::Tests::VeTest
{
protected:
    void TearDown() override
    {
        OpenSslAdapter::DisposeInstance();
        VeTest::TearDown();
    }
};

} // namespace

TEST_F(OpenSslAdapterTest, LockCallbackServesTheOneRecursiveMutex)
{
    EXPECT_THROW(OpenSSLMutexLockCallback(lockMode, 0, nullptr, 0), Kiv::Exception) << "no adapter yet";

    OpenSslAdapter& adapter = OpenSslAdapter::CreateInstance();
    EXPECT_EQ(1u, adapter.GetMutexCount());
    EXPECT_THROW(OpenSslAdapter::CreateInstance(), Kiv::Exception);

    OpenSSLMutexLockCallback(lockMode, 0, __FILE__, __LINE__);
    OpenSSLMutexLockCallback(lockMode, 0, __FILE__, __LINE__); // recursive: does not block
    OpenSSLMutexLockCallback(unlockMode, 0, nullptr, 0);
    OpenSSLMutexLockCallback(unlockMode, 0, nullptr, 0);

    EXPECT_THROW(OpenSSLMutexLockCallback(lockMode, 1, nullptr, 0), std::out_of_range);
    EXPECT_THROW(OpenSSLMutexLockCallback(lockMode, -1, nullptr, 0), std::out_of_range);
}

TEST_F(OpenSslAdapterTest, IdCallbackIsTheThreadId)
{
    const unsigned long own = OpenSSLIdCallback();
    EXPECT_EQ(own, OpenSSLIdCallback());
    EXPECT_EQ(static_cast<unsigned long>(Threading::Thread::GetCurrentThreadId()), own);
    unsigned long other = own;
    std::thread([&] { other = OpenSSLIdCallback(); }).join();
    EXPECT_NE(own, other);
}

} // namespace Kiv::System::Commons::Tests
