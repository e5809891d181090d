// A plug-in of user-management modules for the module-manager tests.
// "Good" offers one authentication provider; "FailsToStart" offers one and
// throws from Start; "Renamed" reports a name other than the one it was
// created under.
#include "Kiv/AppDomain.hpp"
#include "Kiv/System/Commons/Extensibility/ModuleLibraryBase.hpp"
#include "Kiv/System/Um.Commons/Modules/IUmAuthenticationModule.hpp"
#include "Kiv/System/Um.Commons/Modules/IUmModule.hpp"

#include <stdexcept>

namespace
{

using namespace Kiv::System::Um::Commons;
using namespace Kiv::System::Um::Commons::Modules;

class NobodyProvider : public IAuthenticationProvider
{
public:
    UmAuthenticationResult AuthenticateUser(const Kiv::String&, const Kiv::String&, SessionInfo&) override
    {
        return UmAuthenticationResult::None;
    }
    void OnSessionClose(SessionInfo&) override {}
};

class TestModule : public IUmModule, public IUmAuthenticationModule
{
public:
    TestModule(const char* name, bool failStart) : name(name), failStart(failStart) {}
    Kiv::String GetModuleName() const override { return name; }
    void Start(const Kiv::String&) override
    {
        if (failStart)
        {
            throw std::runtime_error("start refused");
        }
    }
    void Stop() override {}
    std::vector<std::shared_ptr<IAuthenticationProvider>> GetAuthenticationProviders() override { return {provider}; }

private:
    Kiv::String name;
    bool failStart;
    std::shared_ptr<IAuthenticationProvider> provider = std::make_shared<NobodyProvider>();
};

class TestLibrary : public Kiv::System::Commons::Extensibility::ModuleLibraryBase<IUmModule>
{
public:
    TestLibrary()
    {
        moduleFactory.AddFactoryFunction("Good", [] { return std::make_unique<TestModule>("Good", false); });
        moduleFactory.AddFactoryFunction(
            "FailsToStart", [] { return std::make_unique<TestModule>("FailsToStart", true); });
        moduleFactory.AddFactoryFunction("Renamed", [] { return std::make_unique<TestModule>("Other", false); });
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) Kiv::System::Commons::Extensibility::ModuleLibraryBase<IUmModule>*
CreateUmModuleLibrary(Kiv::AppDomain&)
{
    static TestLibrary library;
    return &library;
}
