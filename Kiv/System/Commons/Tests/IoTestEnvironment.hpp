#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

// Every fsync of the process while a recorder lives: the object's identity
// and the path it had then. The test program itself defines fsync (see
// SyncRecorder.cpp), so the file service of the operating-system layer is
// observed as it is, without a stand-in.
class SyncRecorder
{
public:
    struct Entry
    {
        dev_t device;
        ino_t inode;
        std::string path;
    };

    SyncRecorder();
    ~SyncRecorder();

    SyncRecorder(const SyncRecorder&) = delete;
    SyncRecorder& operator=(const SyncRecorder&) = delete;

    // The entries whose path lay below the folder when they were recorded.
    std::vector<Entry> GetEntriesBelow(const std::filesystem::path& folder) const;
};

// While it lives, the calling thread is held to the permission bits of files
// even when it runs as root: it gives up the capabilities that override them
// (its effective set only; the permitted set keeps them for the restore).
class PermissionBitsApply
{
public:
    PermissionBitsApply();
    ~PermissionBitsApply();

    PermissionBitsApply(const PermissionBitsApply&) = delete;
    PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

private:
    std::uint32_t savedEffective[2] = {0, 0};
    bool changed = false;
};

// A temporary folder per test on top of VeTest's application domain and
// service factory; the folder and everything in it go at the end.
class IoTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->folder = MakeTemporaryFolder(std::filesystem::temp_directory_path());
        ASSERT_FALSE(this->folder.empty());
    }

    void TearDown() override
    {
        RemoveFolder(this->folder);
        VeTest::TearDown();
    }

    // A new folder "kiv-io-XXXXXX" inside parent; empty when it cannot be made.
    static std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& parent)
    {
        std::string pattern = (parent / "kiv-io-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            return {};
        }
        return std::filesystem::canonical(pattern);
    }

    static void RemoveFolder(const std::filesystem::path& path)
    {
        if (path.empty())
        {
            return;
        }
        std::error_code ignored;
        // Permission bits taken away by a test must not stop the clean-up.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
    }

    // The path of name inside the test's folder, as a String.
    String At(const std::string& name) const
    {
        return String((this->folder / name).string());
    }

    static void WritePath(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }

    void WriteText(const std::string& name, const std::string& text) const
    {
        WritePath(this->folder / name, text);
    }

    static std::string ReadPath(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string ReadText(const std::string& name) const
    {
        return ReadPath(this->folder / name);
    }

    static std::vector<std::uint8_t> Bytes(const std::string& text)
    {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    // The names in the folder (not recursive), sorted.
    static std::vector<std::string> ListNames(const std::filesystem::path& path)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

} // namespace Kiv::System::Commons::Io::Tests
