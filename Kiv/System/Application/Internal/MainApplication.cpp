#include "Kiv/System/Application/Internal/MainApplication.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Application::Internal
{

MainApplication::MainApplication()
    : MainApplicationBase(mainProcessName, true, false, true)
{
    if (this->GetName() != mainProcessName)
    {
        throw Commons::InvalidOperationException("Process name of main process must be 'MainProcess'");
    }
}

} // namespace Kiv::System::Application::Internal
