#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicVersion.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/MetaComponentBase.hpp"
#include "Kiv/Plc/Commons/Meta/MetaLibraryBase.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Component libraries and components as the meta domain meets them: with and
// without meta data.
namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Commons::Tests::MessageOf;

class FixtureApplication : public Kiv::System::Acf::IApplication
{
public:
    String GetName() const override { return "MainProcess"; }
};

// A library that publishes the types of its domain.
class FixtureMetaLibrary : public Kiv::Plc::Commons::Meta::MetaLibraryBase
{
public:
    FixtureMetaLibrary(AppDomain& appDomain, Kiv::Plc::Commons::Meta::TypeSystem::TypeDomain& domain)
        : MetaLibraryBase(appDomain, BasicVersion(1, 0, 0, 0), domain)
    {
    }
};

// A library without meta data.
class FixturePlainLibrary : public Kiv::System::Acf::LibraryBase
{
public:
    explicit FixturePlainLibrary(AppDomain& appDomain) : LibraryBase(appDomain, BasicVersion(1, 0, 0, 0)) {}
};

// A component with two ports.
class FixtureMotorComponent : public Kiv::System::Acf::ComponentBase, public Kiv::Plc::Commons::Meta::MetaComponentBase
{
public:
    FixtureMotorComponent(Kiv::System::Acf::IApplication& application, Kiv::System::Acf::ILibrary& library,
        const String& name, const char* libraryNamespace)
        : ComponentBase(application, library, name, Kiv::System::Acf::ComponentCategory::Custom, 100000, false),
          MetaComponentBase(libraryNamespace)
    {
    }

    void SetupSettings() override { MetaComponentBase::SetupSettings(); }
    void Dispose() override { MetaComponentBase::Dispose(); }

    std::int32_t speed = 0;
    double current = 0;

protected:
    void RegisterComponentPorts() override
    {
        using namespace Kiv::Plc::Commons::Meta;
        GetProvider().AddDataInfo(DataInfo(DataTag("Speed", &speed, DataType::Int32, TypeIdentifier::Empty, false)));
        GetProvider().AddDataInfo(
            DataInfo(DataTag("Current", &current, DataType::Float64, TypeIdentifier::Empty, false)));
    }
};

// A second class of meta component.
class FixtureValveComponent : public FixtureMotorComponent
{
public:
    using FixtureMotorComponent::FixtureMotorComponent;
};

// A component without meta data.
class FixturePlainComponent : public Kiv::System::Acf::ComponentBase
{
public:
    FixturePlainComponent(
        Kiv::System::Acf::IApplication& application, Kiv::System::Acf::ILibrary& library, const String& name)
        : ComponentBase(application, library, name, Kiv::System::Acf::ComponentCategory::Custom, 100000, false)
    {
    }
};

// The process's AppDomain for the libraries of a test.
class AppDomainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Singleton<AppDomain>::IsCreated())
        {
            Singleton<AppDomain>::CreateInstance();
            ownsAppDomain = true;
        }
    }
    void TearDown() override
    {
        if (ownsAppDomain)
        {
            Singleton<AppDomain>::DisposeInstance();
        }
    }
    AppDomain& GetAppDomain() { return Singleton<AppDomain>::GetInstance(); }

    FixtureApplication application;

private:
    bool ownsAppDomain = false;
};


// Every element of an enumerator, mapped to text.
template <class T, class F>
std::vector<std::string> Collect(const std::shared_ptr<Kiv::IEnumerator<T>>& enumerator, F text)
{
    std::vector<std::string> items;
    while (enumerator->MoveNext())
    {
        items.push_back(text(enumerator->GetCurrent()));
    }
    return items;
}

} // namespace Kiv::Plc::Commons::Tests
