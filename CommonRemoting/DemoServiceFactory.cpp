#include "CommonRemoting/DemoServiceFactory.hpp"

#include "CommonRemoting/DemoServiceImpl.hpp"
#include "CommonRemoting/DemoServiceStub.hpp"

#include <memory>

namespace CommonRemoting
{

IService* DemoServiceFactory::CreateServiceImpl()
{
    return new DemoServiceImpl();
}

IServiceStub* DemoServiceFactory::CreateServiceStub()
{
    auto implementation = std::make_unique<DemoServiceImpl>();
    auto* stub = new DemoServiceStub(implementation.get());
    implementation.release();
    return stub;
}

} // namespace CommonRemoting
