#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/Overlaycrypt.hpp"

int main(int argc, char* argv[])
{
    log4cplus::Initializer initializer;
    Tools::overlaycrypt::SetupLogging();
    return Tools::overlaycrypt::RunOverlaycrypt(argc, argv, Tools::overlaycrypt::ToolEnvironment{});
}
