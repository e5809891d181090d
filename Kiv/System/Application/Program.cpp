#include "Kiv/System/Application/Internal/HostMain.hpp"

int main(int argc, char* argv[])
{
    return Kiv::System::Application::Internal::HostMain(
        argc, argv, Kiv::System::Commons::Diagnostics::Logging::LogLevel::Info);
}
