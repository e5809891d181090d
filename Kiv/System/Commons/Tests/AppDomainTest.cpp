// The process's AppDomain and the two singleton patterns, also seen from a
// library loaded later with dlopen.
#include "Kiv/AppDomain.hpp"
#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Tests/SingletonProbe/SingletonProbe.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

using Kiv::AppDomain;
using Kiv::AppDomainSingleton;
using Kiv::Singleton;
using Kiv::String;

namespace KivAppDomainTest
{

struct Service : AppDomainSingleton<Service>
{
    explicit Service(int value) : value(value) {}
    int value;
};

struct Counted : AppDomainSingleton<Counted>
{
    static inline std::atomic<int> live{0};
    Counted() { ++live; }
    ~Counted() { --live; }
};

struct Inner : AppDomainSingleton<Inner>
{
};

// Creates another singleton from its constructor: the registry's lock must not
// be held while an instance is built or destroyed.
struct Outer : AppDomainSingleton<Outer>
{
    Outer() { Inner::CreateInstance(); }
    ~Outer() { Inner::DisposeInstance(); }
};

struct Base : AppDomainSingleton<Base>
{
    virtual ~Base() = default;
    virtual int Kind() const { return 0; }
};

struct Implementation : Base
{
    int Kind() const override { return 1; }
};

struct Plain
{
    explicit Plain(int number) : number(number) {}
    int number;
};

struct Subclass
{
};
template <class T>
struct Holder
{
};
struct TypeA
{
};
struct TypeB
{
};

std::string Message(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    return "(no exception)";
}

} // namespace KivAppDomainTest

using namespace KivAppDomainTest;

class AppDomainTest : public ::testing::Test
{
protected:
    void SetUp() override { Singleton<AppDomain>::CreateInstance(); }
    void TearDown() override { Singleton<AppDomain>::DisposeInstance(); }
};

TEST(AppDomainAbsentTest, SingletonOperationsNameTheMissingAppDomain)
{
    ASSERT_FALSE(Singleton<AppDomain>::IsCreated());
    const std::string missing = "Singleton instance of type 'Kiv::AppDomain' was not created yet!";
    EXPECT_EQ(Message([] { Service::CreateInstance(1); }), missing);
    EXPECT_EQ(Message([] { Service::GetInstance(); }), missing);
    EXPECT_EQ(Message([] { Singleton<AppDomain>::GetInstance(); }), missing);
    EXPECT_FALSE(Service::IsCreated());
    EXPECT_NO_THROW(Service::DisposeInstance());
}

TEST_F(AppDomainTest, LifecycleOfAnAppDomainSingleton)
{
    EXPECT_FALSE(Service::IsCreated());
    EXPECT_NO_THROW(Service::DisposeInstance()); // never created

    Service& first = Service::CreateInstance(5);
    EXPECT_TRUE(Service::IsCreated());
    EXPECT_EQ(&Service::GetInstance(), &first);
    EXPECT_EQ(Service::GetInstance().value, 5);

    EXPECT_EQ(Message([] { Service::CreateInstance(6); }),
        "AppDomain Singleton instance of type 'KivAppDomainTest::Service' was created yet!");
    EXPECT_EQ(&Service::GetInstance(), &first);
    EXPECT_EQ(Service::GetInstance().value, 5);

    Service::DisposeInstance();
    Service::DisposeInstance(); // twice is harmless
    EXPECT_FALSE(Service::IsCreated());
    EXPECT_EQ(Message([] { Service::GetInstance(); }),
        "AppDomain Singleton instance of type 'KivAppDomainTest::Service' was not created yet!");
}

TEST_F(AppDomainTest, DerivedInstanceIsRegisteredUnderTheBase)
{
    Base::CreateInstance<Implementation>();
    EXPECT_EQ(Base::GetInstance().Kind(), 1);
    Base::DisposeInstance();
    EXPECT_FALSE(Base::IsCreated());
}

TEST_F(AppDomainTest, ConstructorMayCreateFurtherSingletons)
{
    Outer::CreateInstance();
    EXPECT_TRUE(Inner::IsCreated());
    Outer::DisposeInstance();
    EXPECT_FALSE(Inner::IsCreated());
}

TEST_F(AppDomainTest, EntryHoldingNullCountsAsAbsent)
{
    AppDomain& appDomain = Singleton<AppDomain>::GetInstance();
    ASSERT_TRUE(appDomain.AddSingleton(typeid(Service), nullptr));
    EXPECT_FALSE(Service::IsCreated());
    EXPECT_EQ(Service::CreateInstance(3).value, 3);
    int other = 0;
    EXPECT_FALSE(appDomain.AddSingleton(typeid(Service), &other));
    Service::DisposeInstance();
}

// Creators that lose the race between the check and the insertion fail, and
// the instance each of them built is destroyed rather than leaked.
TEST_F(AppDomainTest, ConcurrentCreatorsLeaveExactlyOneInstance)
{
    constexpr int creators = 8;
    std::latch start(creators);
    std::atomic<int> created{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < creators; ++i)
    {
        threads.emplace_back([&] {
            pthread_setname_np(pthread_self(), "AppDomainRace");
            start.arrive_and_wait();
            try
            {
                Counted::CreateInstance();
                ++created;
            }
            catch (const Kiv::Exception& e)
            {
                const String& message = e.GetMessage();
                if (message != "AppDomain Singleton instance of type 'KivAppDomainTest::Counted' was created yet!" &&
                    message != "AppDomain Singleton of type 'KivAppDomainTest::Counted' has been added yet")
                {
                    ++unexpected;
                }
            }
        });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(Counted::live, 1);
    Counted::DisposeInstance();
    EXPECT_EQ(Counted::live, 0);
}

TEST(AppDomainRegistryTest, DestructorWarnsOnlyWhenMoreThanOneEntryIsLeft)
{
    int a = 0;
    int b = 0;
    for (const bool two : {false, true})
    {
        auto appDomain = std::make_unique<AppDomain>();
        appDomain->AddSingleton(typeid(TypeA), &a);
        if (two)
        {
            appDomain->AddSingleton(typeid(TypeB), &b);
        }
        testing::internal::CaptureStdout();
        appDomain.reset();
        const std::string output = testing::internal::GetCapturedStdout();

        std::string expected;
        if (two)
        {
            const std::map<std::type_index, int> order{{typeid(TypeA), 0}, {typeid(TypeB), 0}};
            for (const auto& entry : order)
            {
                expected += std::string("WARN: singleton of type '") + entry.first.name() +
                            "' was not disposed. Call DisposeInstance() on it, in IComponent::Dispose().\n";
            }
        }
        EXPECT_EQ(output, expected) << two;
    }
    EXPECT_EQ(a + b, 0); // the instances are not touched
}

TEST(AppDomainRegistryTest, TypeNamesInRegistryOrder)
{
    AppDomain appDomain;
    EXPECT_TRUE(appDomain.GetSingletonsTypeName().empty());

    int value = 0;
    appDomain.AddSingleton(typeid(TypeB), &value);
    appDomain.AddSingleton(typeid(Holder<const Subclass>), &value);
    appDomain.AddSingleton(typeid(TypeA), &value);
    const std::map<std::type_index, std::string> expected{
        {typeid(TypeA), "KivAppDomainTest::TypeA"},
        {typeid(TypeB), "KivAppDomainTest::TypeB"},
        {typeid(Holder<const Subclass>), "KivAppDomainTest::Holder<KivAppDomainTest::Subclass const>"},
    };
    std::vector<String> expectedNames;
    for (const auto& entry : expected)
    {
        expectedNames.emplace_back(entry.second);
    }
    EXPECT_EQ(appDomain.GetSingletonsTypeName(), expectedNames);

    appDomain.RemoveSingleton(typeid(TypeA));
    appDomain.RemoveSingleton(typeid(TypeA)); // absent is no error
    appDomain.RemoveSingleton(typeid(TypeB));
    appDomain.RemoveSingleton(typeid(Holder<const Subclass>));
    EXPECT_EQ(appDomain.FindSingleton(typeid(TypeB)), nullptr);
}

TEST(SingletonTest, SecondCreateReportsAndReplaces)
{
    ASSERT_FALSE(Singleton<Plain>::IsCreated());
    EXPECT_EQ(Message([] { Singleton<Plain>::GetInstance(); }),
        "Singleton instance of type 'KivAppDomainTest::Plain' was not created yet!");

    Plain* first = &Singleton<Plain>::CreateInstance(1);
    testing::internal::CaptureStdout();
    Singleton<Plain>::CreateInstance(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "ERROR: Singleton instance of type 'KivAppDomainTest::Plain' was created yet!");
    EXPECT_EQ(Singleton<Plain>::GetInstance().number, 2);
    EXPECT_NE(Singleton<Plain>::pInstance, first);
    delete first; // replaced without being destroyed

    Singleton<Plain>::DisposeInstance();
    EXPECT_EQ(Singleton<Plain>::pInstance, nullptr);
    Singleton<Plain>::DisposeInstance();
}

class AppDomainSharedLibraryTest : public AppDomainTest
{
protected:
    void SetUp() override
    {
        AppDomainTest::SetUp();
        const auto path =
            std::filesystem::canonical("/proc/self/exe").parent_path() / "libKiv.System.Commons.Tests.SingletonProbe.so";
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (library != nullptr)
        {
            dlclose(library);
        }
        AppDomainTest::TearDown();
    }
    void* Call(const char* name)
    {
        auto* function = reinterpret_cast<void* (*)()>(dlsym(library, name));
        EXPECT_NE(function, nullptr) << name;
        return function != nullptr ? function() : nullptr;
    }

    void* library = nullptr;
};

TEST_F(AppDomainSharedLibraryTest, LoadedLibrarySharesTheProcessSingletons)
{
    using KivSingletonProbe::LibraryService;
    using KivSingletonProbe::ProgramService;
    using KivSingletonProbe::ProgramValue;

    EXPECT_EQ(Call("KivProbeAppDomainInstance"), Singleton<AppDomain>::pInstance);

    Singleton<ProgramValue>::CreateInstance();
    EXPECT_EQ(Call("KivProbeProgramValueInstance"), Singleton<ProgramValue>::pInstance);
    Singleton<ProgramValue>::DisposeInstance();
    EXPECT_EQ(Call("KivProbeProgramValueInstance"), nullptr);

    EXPECT_EQ(Call("KivProbeFindProgramService"), nullptr);
    ProgramService& programService = AppDomainSingleton<ProgramService>::CreateInstance();
    EXPECT_EQ(Call("KivProbeFindProgramService"), &programService);
    AppDomainSingleton<ProgramService>::DisposeInstance();

    void* libraryService = Call("KivProbeCreateLibraryService");
    ASSERT_TRUE(AppDomainSingleton<LibraryService>::IsCreated());
    EXPECT_EQ(&AppDomainSingleton<LibraryService>::GetInstance(), libraryService);
    EXPECT_EQ(AppDomainSingleton<LibraryService>::GetInstance().name, "library");
    AppDomainSingleton<LibraryService>::DisposeInstance();
}
