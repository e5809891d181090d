#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace Kiv::System::Commons::Tests
{

// What a standard tool (openssl, sha256sum) printed and how it ended.
struct StandardToolResult
{
    int exitCode = -1; // -1: not started, or ended by a signal
    std::string output;
    std::string errors;
};

// Runs the program, looked up in PATH, with exactly this argument vector (no
// shell, so paths are never split). Its standard output and error go to files
// in the folder; the environment is the test's own, with OPENSSL_CONF set to
// opensslConfiguration when that is not empty, so the host's OpenSSL
// configuration plays no part, and with the "NAME=value" entries of
// extraEnvironment added. Standard input is input (through a file in the
// folder), or /dev/null when input is empty.
inline StandardToolResult RunStandardTool(const std::vector<std::string>& arguments,
    const std::filesystem::path& folder, const std::filesystem::path& opensslConfiguration = {},
    const std::vector<std::string>& extraEnvironment = {}, const std::string& input = {})
{
    StandardToolResult result;
    const std::filesystem::path outputPath = folder / "tool.out";
    const std::filesystem::path errorPath = folder / "tool.err";

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    {
        if (opensslConfiguration.empty() || std::strncmp(*entry, "OPENSSL_CONF=", 13) != 0)
        {
            environment.emplace_back(*entry);
        }
    }
    if (!opensslConfiguration.empty())
    {
        environment.push_back("OPENSSL_CONF=" + opensslConfiguration.string());
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
    {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::filesystem::path inputPath = folder / "tool.in";
    if (!input.empty())
    {
        std::ofstream(inputPath, std::ios::binary | std::ios::trunc) << input;
    }
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        ADD_FAILURE() << "cannot start " << arguments[0] << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            return result;
        }
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto readAll = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    result.output = readAll(outputPath);
    result.errors = readAll(errorPath);
    return result;
}

// The digest of a line "<name> Fingerprint=AB:CD:..." (openssl x509/crl
// -fingerprint) in the system's form: lower case, no colons. Empty when the
// line has no "=".
inline std::string FingerprintDigest(const std::string& output)
{
    const std::size_t equals = output.find('=');
    if (equals == std::string::npos)
    {
        return {};
    }
    std::string digest;
    for (std::size_t i = equals + 1; i < output.size() && output[i] != '\n'; ++i)
    {
        if (output[i] != ':')
        {
            digest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(output[i]))));
        }
    }
    return digest;
}

// The first word of the output: the digest of "sha256sum FILE" or
// "openssl dgst -r".
inline std::string FirstWord(const std::string& output)
{
    std::size_t end = 0;
    while (end < output.size() && std::isspace(static_cast<unsigned char>(output[end])) == 0)
    {
        ++end;
    }
    return output.substr(0, end);
}

} // namespace Kiv::System::Commons::Tests
