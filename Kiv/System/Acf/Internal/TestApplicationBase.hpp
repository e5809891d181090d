#pragma once

#include "Kiv/System/Acf/Internal/MainApplicationBase.hpp"

namespace Kiv::System::Acf::Internal
{

// The application base of test programs: instead of waiting for the
// shut-down request it runs a console loop that ends on the key X (or when
// anything else requests the shut-down).
class TestApplicationBase : public MainApplicationBase
{
public:
    TestApplicationBase(const String& name, bool isChildProcess, bool loadSettings);
    ~TestApplicationBase() override = default;

    // "X" and "x" request the shut-down; other characters are ignored.
    void ProcessConsoleCommand(int character);

protected:
    int Run() override;
};

// The base of test fixtures; both operations do nothing.
class TestFixture
{
public:
    void Setup() const {}
    void Dispose() const {}
};

} // namespace Kiv::System::Acf::Internal
