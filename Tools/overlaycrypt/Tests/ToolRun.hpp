#pragma once

#include "Kiv/System/Commons/Tests/StandardToolRun.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Tools::overlaycrypt::Tests {

using ToolResult = Kiv::System::Commons::Tests::StandardToolResult;

// Runs a program with exactly this argument vector (no shell), the test's
// environment plus extra "NAME=value" entries, and input as its standard input.
inline ToolResult RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                          const std::vector<std::string>& extraEnvironment = {}, const std::string& input = {})
{
    return Kiv::System::Commons::Tests::RunStandardTool(arguments, folder, {}, extraEnvironment, input);
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string content(std::filesystem::file_size(path), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    return content;
}

} // namespace Tools::overlaycrypt::Tests
