#pragma once

#include <gtest/gtest.h>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Ve::Tests
{

// Base fixture of every test that uses the operating-system layer: it gives
// each test an application domain (unless the test program made one) and a
// fresh service factory, and checks at the end that the test left no service
// object alive.
//
// Fixtures that override SetUp or TearDown call VeTest::SetUp first and
// VeTest::TearDown last.
class VeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        Internal::ServiceFactory::CreateServiceFactory();
    }

    void TearDown() override
    {
        if (Internal::ServiceFactory::IsCreated())
        {
            EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated())
                << "the test left service objects alive";
        }
        Internal::ServiceFactory::DisposeServiceFactory();
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
            this->ownsAppDomain = false;
        }
    }

    static Internal::ServiceFactory& GetServiceFactory()
    {
        return Internal::ServiceFactory::GetInstance();
    }

private:
    bool ownsAppDomain = false;
};

} // namespace Kiv::System::Ve::Tests
