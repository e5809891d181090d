#include "Kiv/System/Commons/Cryptography/Hash.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/StandardToolRun.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Cryptography::Tests
{

namespace
{

const std::string emptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string emptySha512 = "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                                "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e";
const std::string abcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string abcSha512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

class HashTest : public Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void WriteFile(const std::filesystem::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
};

} // namespace

TEST_F(HashTest, KnownDigestsOfEveryInputForm)
{
    struct Case
    {
        HashAlgorithm algorithm;
        std::string input;
        std::string digest;
    };
    for (const Case& c : {Case{HashAlgorithm::Sha256, "abc", abcSha256}, Case{HashAlgorithm::Sha256, "", emptySha256},
             Case{HashAlgorithm::Sha512, "abc", abcSha512}, Case{HashAlgorithm::Sha512, "", emptySha512}})
    {
        const Hash hash(c.algorithm);
        EXPECT_EQ(c.digest, hash.ProcessString(String(c.input)).GetStdString());
        EXPECT_EQ(c.digest, hash.ProcessString(std::vector<std::uint8_t>(c.input.begin(), c.input.end())).GetStdString());
        EXPECT_EQ(c.digest, hash.ProcessString(c.input.data(), c.input.size()).GetStdString());
        String out;
        EXPECT_TRUE(hash.TryProcessString(String(c.input), out));
        EXPECT_EQ(c.digest, out.GetStdString());

        const auto path = this->folder / "input";
        this->WriteFile(path, c.input);
        EXPECT_EQ(c.digest, hash.ProcessFile(path.string()).GetStdString());
    }
}

TEST_F(HashTest, FilesAroundTheChunkSizeMatchTheirContent)
{
    const Hash hash(HashAlgorithm::Sha256);
    for (const std::size_t size : {4095u, 4096u, 4097u, 3 * 4096u + 1})
    {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
        {
            content[i] = static_cast<char>(i * 7);
        }
        const auto path = this->folder / "chunk";
        this->WriteFile(path, content);
        String fromFile;
        EXPECT_TRUE(hash.TryProcessFile(path.string(), fromFile));
        EXPECT_EQ(hash.ProcessString(String(content)), fromFile) << size;
        EXPECT_EQ(std::string::npos, fromFile.GetStdString().find_first_not_of("0123456789abcdef"));
    }
}

// The digests of files below, at and above the chunk size equal those of the
// coreutils tools over the same file.
TEST_F(HashTest, FileDigestsEqualThoseOfShaSum)
{
    struct Case
    {
        HashAlgorithm algorithm;
        const char* tool;
        std::size_t size;
    };
    const Case cases[] = {
        {HashAlgorithm::Sha256, "sha256sum", 0},
        {HashAlgorithm::Sha256, "sha256sum", 4096},
        {HashAlgorithm::Sha256, "sha256sum", 4097},
        {HashAlgorithm::Sha512, "sha512sum", 0},
        {HashAlgorithm::Sha512, "sha512sum", 4096},
        {HashAlgorithm::Sha512, "sha512sum", 4097},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tool) + " of " + std::to_string(c.size) + " bytes");
        std::string content(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i)
        {
            content[i] = static_cast<char>((i * 131) ^ (i >> 8));
        }
        // A blank in the name: the tool gets it as one argument.
        const auto path = this->folder / ("input " + std::to_string(c.size) + ".bin");
        this->WriteFile(path, content);
        ASSERT_EQ(c.size, std::filesystem::file_size(path));

        const Commons::Tests::StandardToolResult tool =
            Commons::Tests::RunStandardTool({c.tool, "--binary", path.string()}, this->folder);
        ASSERT_EQ(0, tool.exitCode) << tool.errors;
        const std::string expected = Commons::Tests::FirstWord(tool.output);
        ASSERT_EQ(c.algorithm == HashAlgorithm::Sha256 ? 64u : 128u, expected.size()) << tool.output;
        EXPECT_EQ(expected, Hash(c.algorithm).ProcessFile(path.string()).GetStdString());
    }
}

TEST_F(HashTest, UnsupportedAlgorithmsAreRefused)
{
    struct Case
    {
        HashAlgorithm algorithm;
        std::string message;
    };
    for (const Case& c : {Case{HashAlgorithm::None, "Hash algorithm None is not supported"},
             Case{static_cast<HashAlgorithm>(7), "Hash algorithm 7 is not supported"}})
    {
        try
        {
            Hash hash(c.algorithm);
            ADD_FAILURE() << c.message;
        }
        catch (const NotSupportedException& e)
        {
            EXPECT_EQ(c.message, e.GetMessage().GetStdString());
        }
    }
}

TEST_F(HashTest, MissingFiles)
{
    const Hash hash(HashAlgorithm::Sha256);
    const std::string missing = (this->folder / "missing").string();
    try
    {
        hash.ProcessFile(missing);
        ADD_FAILURE();
    }
    catch (const Io::NotExistException& e)
    {
        EXPECT_EQ("'" + missing + "' does not exist.", e.GetMessage().GetStdString());
    }
    String out = "unchanged";
    EXPECT_FALSE(hash.TryProcessFile(missing, out));
    EXPECT_FALSE(hash.TryProcessFile(this->folder.string(), out)) << "a directory is no file";
    EXPECT_EQ("unchanged", out.GetStdString());
    const auto messages = this->recorder->GetMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Failed to hash file '" + missing + "'", messages[0]);
}

// Regression: a file that exists but cannot be opened was reported with the
// digest of no data instead of a failure.
TEST_F(HashTest, UnreadableFileIsAFailure)
{
    if (::geteuid() == 0)
    {
        GTEST_SKIP() << "root reads every file";
    }
    const auto path = this->folder / "secret";
    this->WriteFile(path, "abc");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0));
    const Hash hash(HashAlgorithm::Sha256);
    EXPECT_THROW(hash.ProcessFile(path.string()), InvalidOperationException);
    String out = "unchanged";
    EXPECT_FALSE(hash.TryProcessFile(path.string(), out));
    EXPECT_EQ("unchanged", out.GetStdString());
    const auto messages = this->recorder->GetMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Failed to hash file '" + path.string() + "': Failed to read complete file to calculate hash.",
        messages[0]);
}

// Regression: a null range with a non-zero length was read from address zero.
TEST_F(HashTest, NullRangeWithLengthIsAFailure)
{
    const Hash hash(HashAlgorithm::Sha256);
    try
    {
        hash.ProcessString(nullptr, 3);
        ADD_FAILURE();
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("Failed to hash string: Failed to update hash.", e.GetMessage().GetStdString());
    }
    String out = "unchanged";
    EXPECT_FALSE(hash.TryProcessString(nullptr, 3, out));
    EXPECT_EQ("unchanged", out.GetStdString());
    EXPECT_EQ(std::vector<std::string>{"Failed to hash string: Failed to update hash."}, this->recorder->GetMessages());
    EXPECT_EQ(emptySha256, hash.ProcessString(nullptr, 0).GetStdString());
}

TEST_F(HashTest, MoveLeavesTheSourceWithoutImplementation)
{
    Hash first(HashAlgorithm::Sha512);
    Hash second(std::move(first));
    EXPECT_EQ(nullptr, first.GetImpl());
    EXPECT_EQ(abcSha512, second.ProcessString(String("abc")).GetStdString());
    first = std::move(second);
    EXPECT_EQ(nullptr, second.GetImpl());
    EXPECT_EQ(abcSha512, first.ProcessString(String("abc")).GetStdString());
}

TEST(HashAlgorithmTest, NamesAreReadExactly)
{
    std::ostringstream out;
    out << HashAlgorithm::Sha256 << ' ' << HashAlgorithm::None;
    EXPECT_EQ("Sha256 None", out.str());

    HashAlgorithm value = HashAlgorithm::None;
    std::istringstream good("Sha512");
    EXPECT_TRUE(good >> value);
    EXPECT_EQ(HashAlgorithm::Sha512, value);
    std::istringstream wrongCase("sha256");
    EXPECT_FALSE(wrongCase >> value);
    EXPECT_EQ(HashAlgorithm::Sha512, value);
}

} // namespace Kiv::System::Commons::Cryptography::Tests
