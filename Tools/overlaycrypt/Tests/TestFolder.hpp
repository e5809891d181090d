#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Tools::overlaycrypt::Tests {

// A fresh folder per test under the system's temporary folder, removed afterwards.
class TestFolder
{
public:
    TestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path()
            / ("overlaycrypt-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestFolder() { std::filesystem::remove_all(path); }

    std::string File(const std::string& name) const { return (path / name).string(); }

    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream(path / name, std::ios::binary | std::ios::trunc) << content;
        return File(name);
    }

    // A sparse image file of the size given.
    std::string MakeImage(const std::string& name, std::uintmax_t size = 32u << 20) const
    {
        std::ofstream(path / name, std::ios::binary | std::ios::trunc);
        std::filesystem::resize_file(path / name, size);
        return File(name);
    }

    std::filesystem::path path;
};

} // namespace Tools::overlaycrypt::Tests
