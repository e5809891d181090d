#include "Tools/overlaycrypt/Logging.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    log4cplus::Initializer initializer;
    // The tool's own log set-up: Error and Fatal lines on standard output.
    Tools::overlaycrypt::SetupLogging();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
