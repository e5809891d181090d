#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Kiv/System/Ve/ICondVariableService.hpp"
#include "Kiv/System/Ve/IRWLockService.hpp"
#include "Kiv/System/Ve/ISemaphoreService.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Internal::ServiceFactory;

// Owns the object through its interface and exposes its IServiceObject.
template <class Interface>
std::shared_ptr<IServiceObject> Owned(Interface* object)
{
    std::shared_ptr<Interface> owner(object);
    return std::shared_ptr<IServiceObject>(owner, dynamic_cast<IServiceObject*>(owner.get()));
}

class SynchronisationServiceIdentityTest : public VeTest
{
};

TEST_F(SynchronisationServiceIdentityTest, ObjectsCarryTheirNameAndTypeAndRegister)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<IServiceObject>(ServiceFactory&)> create;
        ServiceType type;
    };
    const Kiv::String semaphoreName = UniqueSemaphoreName();
    const std::vector<Case> cases = {
        {"CondVariableService", [](auto& f) { return Owned(f.CreateConditionVariable()); },
         ServiceType::ConditionVariable},
        {"RWLockService", [](auto& f) { return Owned(f.CreateRWLock()); }, ServiceType::RWLockService},
        {"SemaphoreService", [](auto& f) { return Owned(f.CreateSemaphore(0)); }, ServiceType::Semaphore},
        {"SemaphoreService", [&](auto& f) { return Owned(f.CreateSemaphore(semaphoreName, 0)); },
         ServiceType::Semaphore},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<IServiceObject> object = c.create(GetServiceFactory());
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ(c.name, object->GetObjectName().c_str());
        EXPECT_EQ(c.type, object->GetServiceType());
        EXPECT_EQ(1u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
        EXPECT_EQ(1u, GetServiceFactory().GetRegisteredServiceObjects().count(object.get()));
        object.reset();
        EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
