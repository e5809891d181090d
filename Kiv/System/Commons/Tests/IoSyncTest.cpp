#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

namespace fs = std::filesystem;

class IoSyncTest : public IoTest
{
public:
    // For the table's actions.
    using IoTest::At;
    using IoTest::WriteText;

protected:
    using Identity = std::pair<dev_t, ino_t>;

    Identity IdentityOf(const std::string& name) const
    {
        struct stat status{};
        EXPECT_EQ(0, ::stat((folder / name).c_str(), &status)) << name;
        return {status.st_dev, status.st_ino};
    }
};

struct SyncCase
{
    const char* name;
    std::function<void(IoSyncTest&)> setup;
    std::function<void(IoSyncTest&, bool)> action;
    // The objects flushed to storage, by their names once the action is done
    // ("" is the test's folder); one entry per flush.
    std::vector<std::string> withSync;
    std::vector<std::string> withoutSync;
};

// Every changing operation flushes what it changed through the file service,
// exactly when its sync flag asks for it.
TEST_F(IoSyncTest, EverySyncFlagReachesTheFileService)
{
    const auto write = [](const std::vector<std::string>& names) {
        return [names](IoSyncTest& t) {
            for (const std::string& name : names)
            {
                t.WriteText(name, "content of " + name);
            }
        };
    };
    const std::vector<SyncCase> cases = {
        {"File::WriteAll", write({}), [](IoSyncTest& t, bool s) { File::WriteAll(t.At("f"), Bytes("x"), s); },
            // The stream flushes once more when it closes, as every writer does.
            {"f", "f"}, {"f"}},
        {"File::WriteAllAtomic", write({"f"}),
            [](IoSyncTest& t, bool s) { File::WriteAllAtomic(t.At("f"), Bytes("x"), s); }, {"f", ""}, {}},
        {"File::Delete", write({"d/f"}), [](IoSyncTest& t, bool s) { File::Delete(t.At("d/f"), s); }, {"d"}, {}},
        {"File::Copy", write({"a"}), [](IoSyncTest& t, bool s) { File::Copy(t.At("a"), t.At("b"), false, false, s); },
            {"b"}, {}},
        {"File::Copy overwrite", write({"a", "b"}),
            [](IoSyncTest& t, bool s) { File::Copy(t.At("a"), t.At("b"), false, true, s); }, {"b", ""}, {}},
        {"File::Move", write({"d1/a", "d2/x"}),
            [](IoSyncTest& t, bool s) { File::Move(t.At("d1/a"), t.At("d2/b"), false, false, s); },
            {"d1", "d2/b"}, {}},
        // The replaced entry is flushed in any case.
        {"File::Move overwrite", write({"d1/a", "d2/b"}),
            [](IoSyncTest& t, bool s) { File::Move(t.At("d1/a"), t.At("d2/b"), false, true, s); },
            {"d2", "d1", "d2/b"}, {"d2"}},
        {"Directory::Create", write({}), [](IoSyncTest& t, bool s) { Directory::Create(t.At("x"), s); }, {"x"}, {}},
        {"Directory::Delete", write({"d/x/f"}), [](IoSyncTest& t, bool s) { Directory::Delete(t.At("d/x"), s); },
            {"d"}, {}},
        {"Directory::Move", write({"d1/x/f", "d2/z"}),
            [](IoSyncTest& t, bool s) { Directory::Move(t.At("d1/x/"), t.At("d2/y"), false, s); }, {"d1", "d2/y"},
            {}},
        {"Directory::Move overwrite", write({"d1/x/f", "d2/y/g"}),
            [](IoSyncTest& t, bool s) { Directory::Move(t.At("d1/x"), t.At("d2/y"), true, s); }, {"d1", "d2/y"},
            {}},
        {"Directory::Copy", write({"src/f", "src/sub/g"}),
            [](IoSyncTest& t, bool s) { Directory::Copy(t.At("src"), t.At("dst"), false, s); },
            {"dst", "dst/f", "dst/sub", "dst/sub/g"}, {}},
        {"Directory::Copy overwrite", write({"src/f", "src/sub/g", "dst/old"}),
            [](IoSyncTest& t, bool s) { Directory::Copy(t.At("src"), t.At("dst"), true, s); },
            {"dst", "dst/f", "dst/sub", "dst/sub/g", ""}, {}},
        {"Directory::Clear", write({"d/f", "d/sub/g"}), [](IoSyncTest& t, bool s) { Directory::Clear(t.At("d"), s); },
            {"d", "d"}, {}},
    };
    for (const SyncCase& c : cases)
    {
        for (const bool sync : {true, false})
        {
            RemoveFolder(folder);
            fs::create_directory(folder);
            c.setup(*this);
            std::vector<SyncRecorder::Entry> entries;
            {
                SyncRecorder recorder;
                c.action(*this, sync);
                entries = recorder.GetEntriesBelow(folder);
            }
            std::vector<Identity> flushed;
            for (const SyncRecorder::Entry& entry : entries)
            {
                flushed.emplace_back(entry.device, entry.inode);
            }
            std::vector<Identity> expected;
            for (const std::string& name : sync ? c.withSync : c.withoutSync)
            {
                expected.push_back(IdentityOf(name));
            }
            std::sort(flushed.begin(), flushed.end());
            std::sort(expected.begin(), expected.end());
            std::string paths;
            for (const SyncRecorder::Entry& entry : entries)
            {
                paths += " " + entry.path;
            }
            EXPECT_EQ(expected, flushed) << c.name << " with sync " << sync << "; flushed:" << paths;
        }
    }
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
