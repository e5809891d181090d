// A test-only program that the process tests start. It ends as asked:
//   exit <code>               ends with the code
//   signal <number>           ends by the signal
//   count <arguments...>      ends with the number of arguments after "count"
//   env <name> <value>        ends with 0 when the variable has the value, 1
//                             when it has another, 3 when it is not set
//   sleep <seconds>           sleeps, so that a test can look at the process
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        return 2;
    }
    const char* mode = argv[1];
    if (std::strcmp(mode, "exit") == 0 && argc == 3)
    {
        return std::atoi(argv[2]);
    }
    if (std::strcmp(mode, "signal") == 0 && argc == 3)
    {
        kill(getpid(), std::atoi(argv[2]));
        return 2;
    }
    if (std::strcmp(mode, "count") == 0)
    {
        return argc - 2;
    }
    if (std::strcmp(mode, "env") == 0 && argc == 4)
    {
        const char* value = std::getenv(argv[2]);
        if (value == nullptr)
        {
            return 3;
        }
        return std::strcmp(value, argv[3]) == 0 ? 0 : 1;
    }
    if (std::strcmp(mode, "sleep") == 0 && argc == 3)
    {
        sleep(static_cast<unsigned>(std::atoi(argv[2])));
        return 0;
    }
    return 2;
}
