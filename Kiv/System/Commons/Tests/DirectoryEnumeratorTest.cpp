#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/DirectoryEmptyEnumerator.hpp"
#include "Kiv/System/Commons/Io/DirectorySearchEnumerator.hpp"
#include "Kiv/System/Commons/Io/Internal/FlatDirectoryIterator.hpp"
#include "Kiv/System/Commons/Io/Internal/WildcardPattern.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

namespace fs = std::filesystem;
using Diagnostics::Logging::Tests::LoggingTest;

class DirectoryEnumeratorTest : public LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        this->root = this->folder / "root";
        fs::create_directory(this->root);
    }

    void Touch(const std::string& name) const
    {
        fs::create_directories((this->root / name).parent_path());
        std::ofstream(this->root / name) << "x";
    }

    String At(const std::string& name) const
    {
        return String((this->root / name).string());
    }

    // What the enumerator offers, relative to the root, in its order.
    std::vector<std::string> Walk(const std::shared_ptr<Directory::StringEnumerator>& enumerator) const
    {
        std::vector<std::string> names;
        const std::string prefix = this->root.string() + "/";
        while (enumerator->MoveNext())
        {
            std::string path = enumerator->GetCurrent().CStr();
            names.push_back(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
        }
        EXPECT_FALSE(enumerator->MoveNext()) << "an enumerator at its end stays there";
        return names;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

TEST_F(DirectoryEnumeratorTest, AnEmptyDirectoryOffersNothing)
{
    const auto enumerator = Directory::GetEnumerator(At(""), false, true, true);
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_EQ(String::Empty, enumerator->GetCurrent());
    EXPECT_TRUE(this->recorder->GetMessages().empty());
}

TEST_F(DirectoryEnumeratorTest, ADirectoryThatCannotBeOpenedGivesTheEmptyEnumerator)
{
    Touch("file");
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {{"file", "Not a directory"}, {"missing", "No such file or directory"}};
    for (const auto& c : cases)
    {
        for (const bool recursive : {false, true})
        {
            const auto plain = Directory::TryGetEnumerator(At(c.name), recursive, true, true);
            EXPECT_NE(nullptr, dynamic_cast<Directory::EmptyEnumerator*>(plain.get())) << c.name;
            EXPECT_FALSE(plain->MoveNext());
            EXPECT_EQ(String::Empty, plain->GetCurrent());
            const auto search = Directory::TryGetSearchEnumerator(At(c.name), "*", recursive, true, true);
            EXPECT_NE(nullptr, dynamic_cast<Directory::EmptyEnumerator*>(search.get())) << c.name;
            EXPECT_THROW(Directory::GetEnumerator(At(c.name), recursive, true, true), InvalidOperationException);
            EXPECT_THROW(
                Directory::GetSearchEnumerator(At(c.name), "*", recursive, true, true), InvalidOperationException);
        }
        const std::vector<std::string> messages = this->recorder->GetMessages();
        EXPECT_NE(messages.end(),
            std::find(messages.begin(), messages.end(), std::string("Enumerator: ") + c.reason));
        EXPECT_NE(messages.end(),
            std::find(messages.begin(), messages.end(), std::string("SearchEnumerator: ") + c.reason));
    }
    try
    {
        Directory::GetEnumerator(At("missing"), false, true, true);
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ(String("Creation of the directory enumerator failed."), e.GetMessage());
    }
    try
    {
        Directory::GetSearchEnumerator(At("missing"), "*", false, true, true);
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ(String("Creation of the directory search enumerator failed."), e.GetMessage());
    }
}

TEST_F(DirectoryEnumeratorTest, FiltersFilesAndDirectoriesFollowingLinks)
{
    Touch("file");
    Touch("dir/inner");
    fs::create_symlink(this->root / "file", this->root / "filelink");
    fs::create_directory_symlink(this->root / "dir", this->root / "dirlink");
    fs::create_symlink(this->root / "gone", this->root / "dangling");
    ASSERT_EQ(0, ::mkfifo((this->root / "fifo").c_str(), 0600));

    const struct
    {
        bool files;
        bool directories;
        std::vector<std::string> offered;
    } cases[] = {
        {true, false, {"file", "filelink"}},
        {false, true, {"dir", "dirlink"}},
        {true, true, {"dir", "dirlink", "file", "filelink"}},
        {false, false, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.offered, Sorted(Walk(Directory::GetEnumerator(At(""), false, c.files, c.directories))))
            << c.files << c.directories;
    }
}

TEST_F(DirectoryEnumeratorTest, SearchMatchesWholeNamesCaseSensitively)
{
    for (const char* name : {"a.txt", "a.TXT", "a.txt.bak", ".txt", "config.xml", "config1.xml", "config12.xml",
             "configA.XML", "x", "ab", "aab", "a+b"})
    {
        Touch(name);
    }
    fs::create_directory(this->root / "b.txt");
    const struct
    {
        const char* pattern;
        bool directories;
        std::vector<std::string> offered;
    } cases[] = {
        {"*.txt", false, {".txt", "a.txt"}},
        {"*.txt", true, {".txt", "a.txt", "b.txt"}},
        {"config?.xml", false, {"config.xml", "config1.xml"}},
        {"?", false, {"x"}},
        // Regression: every character but "*" and "?" stood for itself;
        // the others keep their meaning in a regular expression.
        {"a+b", false, {"aab", "ab"}},
        {"a[+b]b", false, {"a+b"}},
        {"x|ab", false, {"ab", "x"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.offered,
            Sorted(Walk(Directory::GetSearchEnumerator(At(""), c.pattern, false, true, c.directories))))
            << c.pattern;
    }
    EXPECT_EQ(12u, Walk(Directory::GetSearchEnumerator(At(""), "*", false, true, false)).size());
    // Regression: a pattern that is not a valid expression was taken literally.
    EXPECT_THROW(Directory::TryGetSearchEnumerator(At(""), "[", false, true, true), boost::regex_error);
    EXPECT_THROW(Directory::GetSearchEnumerator(At(""), "(a", false, true, true), boost::regex_error);
    EXPECT_THROW(Directory::TryGetSearchEnumerator(At(""), nullptr, false, true, true), ArgumentNullException);
}

TEST(WildcardPatternTest, MatchesWholeNamesAsTheTranslatedExpression)
{
    using Internal::WildcardPattern;
    const struct
    {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"config?.xml", "config.xml", true}, {"config?.xml", "config1.xml", true},
        {"config?.xml", "config12.xml", false}, {"config?.xml", "configA.XML", false},
        {"*.txt", "a.txt", true}, {"*.txt", ".txt", true}, {"*.txt", "a.TXT", false},
        {"*.txt", "a.txt.bak", false}, {"*", "", true}, {"*", ".hidden", true}, {"file?", "file", true},
        {"file?", "file1", true}, {"file?", "file12", false}, {"", "", true}, {"", "a", false},
        {"a*b*c", "aXbYc", true}, {"a*b*c", "abc", true}, {"a*b*c", "acb", false}, {"??", "", true},
        {"a.b", "aXb", false}, {"a+b", "aab", true}, {"a+b", "ab", true}, {"a+b", "a+b", false},
        {"(x)", "x", true}, {"(x)", "(x)", false}, {"[ab]c", "bc", true}, {"x|y", "y", true},
        {"***a", "bba", true}, {"a\\+", "a+", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.matches, WildcardPattern(c.pattern).Matches(c.name)) << c.pattern << " ~ " << c.name;
    }
    EXPECT_THROW(WildcardPattern("["), boost::regex_error);
    // The engine's bound ends a hostile pattern against the longest name a
    // directory holds: no match.
    const std::string name(255, 'a');
    EXPECT_FALSE(WildcardPattern(std::string(200, '*').append("a*").append(100, '?') + "b").Matches(name));
    EXPECT_FALSE(WildcardPattern("(a*)*b").Matches(name));
}

TEST(WildcardPatternTest, NormalizeSearchPatternGivesTheEquivalentExpression)
{
    using Search = Directory::SearchEnumerator<Internal::FlatDirectoryIterator>;
    EXPECT_EQ(String("config.?\\.xml"), Search::NormalizeSearchPattern("config?.xml"));
    EXPECT_EQ(String(".*\\.txt"), Search::NormalizeSearchPattern("*.txt"));
    EXPECT_EQ(String("a+b"), Search::NormalizeSearchPattern("a+b"));
}

TEST_F(DirectoryEnumeratorTest, RecursiveWalksGoDepthFirstWithoutEnteringLinks)
{
    Touch("x/y.txt");
    Touch("x/z/w.txt");
    Touch("top.txt");
    fs::create_directory_symlink(this->root / "x", this->root / "xlink");

    const std::vector<std::string> all = Walk(Directory::GetEnumerator(At(""), true, true, true));
    EXPECT_EQ((std::vector<std::string>{"top.txt", "x", "x/y.txt", "x/z", "x/z/w.txt", "xlink"}), Sorted(all));
    const auto position = [&](const std::string& name) { return std::find(all.begin(), all.end(), name); };
    EXPECT_LT(position("x"), position("x/y.txt"));
    EXPECT_LT(position("x/z"), position("x/z/w.txt"));
    // A directory's contents come before its next sibling.
    for (const char* inner : {"x/y.txt", "x/z", "x/z/w.txt"})
    {
        EXPECT_TRUE(position(inner) - position("x") <= 3) << inner;
    }

    EXPECT_EQ((std::vector<std::string>{"top.txt", "x/y.txt", "x/z/w.txt"}),
        Sorted(Walk(Directory::GetSearchEnumerator(At(""), "*.txt", true, true, false))));
    EXPECT_EQ((std::vector<std::string>{"x", "x/z", "xlink"}),
        Sorted(Walk(Directory::GetEnumerator(At(""), true, false, true))));
}

TEST_F(DirectoryEnumeratorTest, PathsKeepTheDirectoryAsWritten)
{
    Touch("f");
    const std::string relative = fs::relative(this->root, fs::current_path()).string();
    for (const std::string& written : {relative, relative + "/", relative + "//"})
    {
        const auto enumerator = Directory::GetEnumerator(written, false, true, false);
        ASSERT_TRUE(enumerator->MoveNext());
        const std::string separator = written.back() == '/' ? "" : "/";
        EXPECT_EQ(written + separator + "f", std::string(enumerator->GetCurrent().CStr()));
    }
}

// Regression: a sub-directory that could not be entered ended the whole
// recursive walk (or made it pass over the next entry), so copies and
// listings silently missed entries.
TEST_F(DirectoryEnumeratorTest, ASubDirectoryThatCannotBeEnteredIsSkippedAndTheWalkGoesOn)
{
    std::vector<std::string> expected = {"file1", "file2"};
    for (const char* name : {"a", "b", "c", "d"})
    {
        Touch(std::string(name) + "/inside");
        expected.push_back(name);
        if (std::string(name) != "b")
        {
            expected.push_back(std::string(name) + "/inside");
        }
    }
    Touch("file1");
    Touch("file2");
    fs::permissions(this->root / "b", fs::perms::none);

    std::vector<std::string> seen;
    {
        PermissionBitsApply restricted;
        const auto enumerator = Directory::GetEnumerator(At(""), true, true, true);
        while (enumerator->MoveNext())
        {
            seen.push_back(std::string(enumerator->GetCurrent().CStr()).substr(this->root.string().size() + 1));
        }
    }
    fs::permissions(this->root / "b", fs::perms::owner_all);

    EXPECT_EQ(Sorted(expected), Sorted(seen));
    const std::vector<std::string> messages = this->recorder->GetMessages();
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), std::string("MoveNext: Permission denied")));
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
