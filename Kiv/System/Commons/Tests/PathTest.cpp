#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

struct SplitCase
{
    const char* path;
    const char* directoryName;
    const char* fileName;
    const char* fileTitle;
    const char* extension;
    const char* pathRoot;
    bool isRelative;
    const char* canonicalPath;
};

// The splitting rules of the system's paths, one row per path.
const SplitCase splitCases[] = {
    {"", "", "", "", "", "", true, ""},
    {"/", "", "/", "/", "", "/", false, "/"},
    {"a", "", "a", "a", "", "", true, "a"},
    {"/a", "/", "a", "a", "", "/", false, "/a"},
    {"a/", "a", ".", ".", "", "", true, "a/."},
    {"/a/b", "/a", "b", "b", "", "/", false, "/a/b"},
    {"/a/b/", "/a/b", ".", ".", "", "/", false, "/a/b/."},
    {"a//b", "a", "b", "b", "", "", true, "a/b"},
    {"./a", ".", "a", "a", "", "", true, "./a"},
    {"..", "", "..", "..", "", "", true, ".."},
    {"a/..", "a", "..", "..", "", "", true, "."},
    {"/..", "/", "..", "..", "", "/", false, "/.."},
    {".bashrc", "", ".bashrc", "", ".bashrc", "", true, ".bashrc"},
    {"file.", "", "file.", "file", ".", "", true, "file."},
    {"a.tar.gz", "", "a.tar.gz", "a.tar", ".gz", "", true, "a.tar.gz"},
    {"x/a.b/c", "x/a.b", "c", "c", "", "", true, "x/a.b/c"},
    {"//net", "", "//net", "//net", "", "//net", true, "//net"},
    {"//net/a", "//net/", "a", "a", "", "//net/", false, "//net/a"},
    {"a/./b/../c", "a/./b/..", "c", "c", "", "", true, "a/c"},
    {"a/b/../..", "a/b/..", "..", "..", "", "", true, "."},
    {"a/../../b", "a/../..", "b", "b", "", "", true, "../b"},
    {"a/../", "a/..", ".", ".", "", "", true, "./."},
    {"/a/..", "/a", "..", "..", "", "/", false, "/"},
    {"../..", "..", "..", "..", "", "", true, "../.."},
    {"/a/b/../../..", "/a/b/../..", "..", "..", "", "/", false, "/.."},
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << "'" << c.path << "'";
}

class PathSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(PathSplitTest, FollowsTheGenericPosixRules)
{
    const SplitCase& c = GetParam();
    const String path(c.path);
    EXPECT_EQ(String(c.directoryName), Path::GetDirectoryName(path));
    EXPECT_EQ(String(c.fileName), Path::GetFileName(path));
    EXPECT_EQ(String(c.fileTitle), Path::GetFileTitle(path));
    EXPECT_EQ(String(c.extension), Path::GetExtension(path));
    EXPECT_EQ(String(c.pathRoot), Path::GetPathRoot(path));
    EXPECT_EQ(c.isRelative, Path::IsRelative(path));
    EXPECT_EQ(!c.isRelative, Path::IsAbsolute(path));
    EXPECT_EQ(String(c.canonicalPath), Path::GetCanonicalPath(path));
    EXPECT_EQ(path, Path::GetFullPath(path));
}

INSTANTIATE_TEST_SUITE_P(Table, PathSplitTest, ::testing::ValuesIn(splitCases),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return "Row" + std::to_string(info.index); });

struct JoinCase
{
    const char* operation;
    const char* first;
    const char* second;
    const char* result;
};

TEST(PathTest, CombineAndChangeExtensionFollowTheTable)
{
    const JoinCase cases[] = {
        {"Combine", "a", "b", "a/b"},
        {"Combine", "a/", "b", "a/b"},
        {"Combine", "a", "/b", "a/b"},
        {"Combine", "/a/", "/b", "/a//b"},
        {"Combine", "/etc", "/x", "/etc/x"},
        {"Combine", "", "b", "b"},
        {"Combine", "a", "", "a"},
        {"ChangeExtension", "a/b.txt", "xml", "a/b.xml"},
        {"ChangeExtension", "a/b.txt", ".xml", "a/b.xml"},
        {"ChangeExtension", "a/b.txt", "", "a/b"},
        {"ChangeExtension", "a.tar.gz", "zip", "a.tar.zip"},
        {"ChangeExtension", ".bashrc", "bak", ".bak"},
        {"ChangeExtension", "a/b/", "x", "a/b/.x"},
    };
    for (const JoinCase& c : cases)
    {
        const String result = std::string(c.operation) == "Combine" ? Path::Combine(c.first, c.second)
                                                                     : Path::ChangeExtension(c.first, c.second);
        EXPECT_EQ(String(c.result), result) << c.operation << "('" << c.first << "', '" << c.second << "')";
    }
}

TEST(PathTest, AreEqualComparesElementsWithoutNormalising)
{
    const struct
    {
        const char* first;
        const char* second;
        bool equal;
    } cases[] = {
        {"a//b", "a/b", true},
        {"/a/b", "/a/b", true},
        {"a/b/", "a/b", false},
        {"/a", "a", false},
        {"a/./b", "a/b", false},
        {"A", "a", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.equal, Path::AreEqual(c.first, c.second)) << c.first << " vs " << c.second;
    }
}

TEST(PathTest, ReadsTheTextUpToTheFirstNul)
{
    const String path(std::string("dir/name.txt\0/hidden", 20));
    EXPECT_EQ(String("name.txt"), Path::GetFileName(path));
    EXPECT_EQ(String("dir"), Path::GetDirectoryName(path));
    EXPECT_EQ(String("dir/name.txt/x"), Path::Combine(path, "x"));
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
