#pragma once

namespace Kiv::System::Commons::Benchmarks
{

// The application domain and the service factory that the core library's
// classes need, set up for one benchmark run and torn down at its end. An
// application domain that already exists (another benchmark's, still alive)
// is used and left alone.
class CoreEnvironment
{
public:
    CoreEnvironment();
    ~CoreEnvironment();

    CoreEnvironment(const CoreEnvironment&) = delete;
    CoreEnvironment& operator=(const CoreEnvironment&) = delete;

private:
    bool ownsAppDomain = false;
};

} // namespace Kiv::System::Commons::Benchmarks
