#pragma once

#include "CommonRemoting/IServiceStub.hpp"

#include <memory>

namespace CommonRemoting
{

class IDemoService;

// The server side of the demo service in the generated stub pattern; owns its
// implementation object.
class DemoServiceStub : public IServiceStub
{
public:
    enum Method : int
    {
        ConsoleWriteLine = 0,
        ConsoleWriteText = 1
    };

    // Takes ownership of the implementation (not null).
    explicit DemoServiceStub(IDemoService* implementation);
    ~DemoServiceStub() override;

    // A method number outside the table aborts the request with 0x40000003.
    void Invoke(int methodHandle, RemotingServerContext& context) override;

private:
    std::unique_ptr<IDemoService> implementation;
};

} // namespace CommonRemoting
