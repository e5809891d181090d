// A test-only program that the process-service tests start. It tells what it
// was given and ends as asked:
//   exit <code>           ends with the code
//   signal <number>       ends by the signal
//   sleep                 waits until it is killed
//   args <file>           writes every argument (its own path first), each
//                         ended by a zero byte, to the file
//   cwd <file>            writes its working directory to the file
//   session <file>        writes "<process id> <session id>" to the file
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int WriteFile(const char* path, const char* data, std::size_t length)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        return 2;
    }
    const bool written = std::fwrite(data, 1, length, file) == length;
    return std::fclose(file) == 0 && written ? 0 : 2;
}

} // namespace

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
    if (std::strcmp(mode, "sleep") == 0)
    {
        for (;;)
        {
            pause();
        }
    }
    if (std::strcmp(mode, "args") == 0 && argc >= 3)
    {
        std::size_t length = 0;
        for (int i = 0; i < argc; ++i)
        {
            length += std::strlen(argv[i]) + 1;
        }
        char* data = static_cast<char*>(std::malloc(length));
        if (data == nullptr)
        {
            return 2;
        }
        char* at = data;
        for (int i = 0; i < argc; ++i)
        {
            const std::size_t size = std::strlen(argv[i]) + 1;
            std::memcpy(at, argv[i], size);
            at += size;
        }
        const int result = WriteFile(argv[2], data, length);
        std::free(data);
        return result;
    }
    if (std::strcmp(mode, "cwd") == 0 && argc == 3)
    {
        char directory[PATH_MAX];
        if (getcwd(directory, sizeof directory) == nullptr)
        {
            return 2;
        }
        return WriteFile(argv[2], directory, std::strlen(directory));
    }
    if (std::strcmp(mode, "session") == 0 && argc == 3)
    {
        char text[64];
        const int length = std::snprintf(text, sizeof text, "%d %d", static_cast<int>(getpid()),
                                         static_cast<int>(getsid(0)));
        return WriteFile(argv[2], text, static_cast<std::size_t>(length));
    }
    return 2;
}
