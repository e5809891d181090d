// Token records come from LUKS2 headers and password files that anyone with the
// card may have written.
#include "Tools/overlaycrypt/TolvaneTokenInfo.hpp"

#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool quiet = [] {
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender));
        return true;
    }();
    (void)quiet;
    Tools::overlaycrypt::TolvaneTokenInfo record;
    if (record.Parse(std::string(reinterpret_cast<const char*>(data), size)))
    {
        // What parses once serialises to a record that parses to the same.
        Tools::overlaycrypt::TolvaneTokenInfo copy;
        if (!copy.Parse(record.ToJson()) || copy.ToJson() != record.ToJson())
        {
            std::abort();
        }
    }
    return 0;
}
