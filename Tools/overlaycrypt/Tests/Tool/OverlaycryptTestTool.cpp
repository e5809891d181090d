// overlaycrypt with the activation stand-in: the TPM version file and the file of
// activated names come from OVERLAYCRYPT_TEST_VERSION_FILE and OVERLAYCRYPT_TEST_ACTIVATIONS.
#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/Overlaycrypt.hpp"
#include "Tools/overlaycrypt/Tests/StandInActivator.hpp"

#include <cstdlib>

int main(int argc, char* argv[])
{
    log4cplus::Initializer initializer;
    Tools::overlaycrypt::SetupLogging();
    const char* versionFile = std::getenv("OVERLAYCRYPT_TEST_VERSION_FILE");
    const char* activations = std::getenv("OVERLAYCRYPT_TEST_ACTIVATIONS");
    Tools::overlaycrypt::Tests::StandInActivator activator(activations != nullptr ? activations : "/dev/null");
    Tools::overlaycrypt::ToolEnvironment environment;
    if (versionFile != nullptr)
    {
        environment.versionFile = versionFile;
    }
    environment.activator = &activator;
    return Tools::overlaycrypt::RunOverlaycrypt(argc, argv, environment);
}
