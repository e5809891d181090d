#pragma once

namespace Kiv::System::Ve::Benchmarks
{

// The application domain and the service factory for one benchmark run: the
// layer's services need both, and each benchmark leaves the process as it
// found it (an application domain made elsewhere stays).
class OsLayer
{
public:
    OsLayer();
    ~OsLayer();

    OsLayer(const OsLayer&) = delete;
    OsLayer& operator=(const OsLayer&) = delete;

private:
    bool ownsAppDomain = false;
};

} // namespace Kiv::System::Ve::Benchmarks
