#pragma once

#include "Kiv/System/Acf/Internal/MainApplicationBase.hpp"

namespace Kiv::System::Application::Internal
{

// The application object of the runtime host: the main process unless the
// command line makes it a child.
class MainApplication : public Acf::Internal::MainApplicationBase
{
public:
    static constexpr const char* mainProcessName = "MainProcess";

    // Raises InvalidOperationException when the name is not "MainProcess".
    MainApplication();
    ~MainApplication() override = default;
};

} // namespace Kiv::System::Application::Internal
