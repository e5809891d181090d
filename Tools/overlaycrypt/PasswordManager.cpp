#include "Tools/overlaycrypt/PasswordManager.hpp"

#include "Tools/overlaycrypt/TolvaneTokenInfo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Tools::overlaycrypt {

namespace {

[[noreturn]] void Fail(const std::string& path, const char* what, int error)
{
    throw std::runtime_error(fmt::format("could not write file {}: {} failed: {}", path, what, std::strerror(error)));
}

} // namespace

PasswordManager::PasswordManager(TokenManager& tokenManager)
    : tokenManager(&tokenManager)
{
}

void PasswordManager::SavePasswordToFile(const std::string& password, const std::string& file)
{
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "SavePasswordToFile: {}", file);
    Bytes bytes(password.begin(), password.end());
    IToken* token = tokenManager->GetBestToken();
    TolvaneTokenInfo record(token->GetName());
    token->StoreSecret(record, bytes);
    WriteFile(file, record.ToJson());
}

std::string PasswordManager::ReadPasswordFromFile(const std::string& file)
{
    std::string content = ReadFile(file);
    TolvaneTokenInfo record;
    record.Parse(content);
    IToken* token = tokenManager->FindToken(record.GetBindingType());
    if (token == nullptr)
    {
        GetLogger().Log(log4cplus::ERROR_LOG_LEVEL, "could not recover password from file: {}", file);
        return {};
    }
    Bytes bytes = token->GetSecret(record);
    return std::string(bytes.begin(), bytes.end());
}

void PasswordManager::WriteFile(const std::string& path, const std::string& content)
{
    std::string folder = ".";
    auto slash = path.rfind('/');
    if (slash != std::string::npos)
    {
        folder = slash == 0 ? "/" : path.substr(0, slash);
    }
    std::string temporary = path + ".XXXXXX";
    // mkstemp creates the file 0600 whatever the umask, close-on-exec through the flag.
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        Fail(path, "create", errno);
    }
    auto abandon = [&](const char* what) {
        int error = errno;
        close(fd);
        unlink(temporary.c_str());
        Fail(path, what, error);
    };
    std::size_t written = 0;
    while (written < content.size())
    {
        ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            abandon("write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0)
    {
        abandon("fsync");
    }
    if (close(fd) != 0)
    {
        int error = errno;
        unlink(temporary.c_str());
        Fail(path, "close", error);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        int error = errno;
        unlink(temporary.c_str());
        Fail(path, "rename", error);
    }
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
    {
        Fail(path, "open folder", errno);
    }
    int syncResult = fsync(dirFd);
    int error = errno;
    close(dirFd);
    if (syncResult != 0)
    {
        Fail(path, "fsync folder", error);
    }
}

std::string PasswordManager::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return {};
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace Tools::overlaycrypt
