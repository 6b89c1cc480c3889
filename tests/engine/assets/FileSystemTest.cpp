/*
 * Checks file and directory handling against real files in a scratch folder, then the rules by
 * which asset names are accepted and joined to a base folder. The filesystem tests set up and read
 * back files with the plain helpers of flx::test, so a fault in the code under test cannot hide
 * itself in its own check. Failures are expected as return values there (false, an empty list, an
 * empty optional), while the asset name tests expect UnsafePathError. The working directory
 * belongs to the whole process, so the test that changes it also puts it back.
 */
#include "assets/FileSystem.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "assets/AssetPath.hpp"
#include "engine/assets/TestFiles.hpp"

using namespace flx;

namespace {

// The order of a directory_iterator is unspecified, so callers compare the result only where at
// most one entry is expected. Names starting with a dot are listed too, which lets a leftover
// hidden temporary show up.
std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(FileSystem, ReadDirectoryIsSortedByName) {
    test::TempDir dir;
    // Written out of order on purpose. The expected order goes by character code: "10.txt" comes
    // before "9.txt" because '1' is less than '9', and "Alpha.json" before "alpha.json" because
    // capitals come first.
    for (const char* n : {"zeta.json", "Alpha.json", "beta", "alpha.json", "10.txt", "9.txt"})
        dir.write(n, "x");
    std::filesystem::create_directory(dir / "sub");
    EXPECT_EQ(FileSystem::readDirectory(dir.path()),
              (std::vector<std::string>{"10.txt", "9.txt", "Alpha.json", "alpha.json", "beta", "sub",
                                        "zeta.json"}));
    // A folder that cannot be listed gives an empty list instead of throwing, so a caller cannot
    // tell it from an empty folder by this result.
    EXPECT_TRUE(FileSystem::readDirectory(dir / "missing").empty());
    EXPECT_TRUE(FileSystem::readDirectory(dir / "beta").empty());  // a file
}

TEST(FileSystem, KindsOfPath) {
    test::TempDir dir;
    std::string file = dir.write("a/b.txt", "hello");
    struct Case {
        std::string path;
        bool exists, isDir, isFile;
    };
    const Case cases[] = {
        {file, true, false, true},
        {dir / "a", true, true, false},
        {dir / "a/missing.txt", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSystem::exists(c.path), c.exists) << c.path;
        EXPECT_EQ(FileSystem::isDirectory(c.path), c.isDir) << c.path;
        EXPECT_EQ(FileSystem::isFile(c.path), c.isFile) << c.path;
    }
}

// Whole files, whatever their length says (procfs files say 0); what is no
// readable regular file gives nothing, at once (a FIFO with no writer
// must not block the read).
TEST(FileSystem, GetContentReadsWholeFilesOnly) {
    test::TempDir dir;
    std::string large(300000, 'L');
    // A NUL in the middle catches a reader that treats the data as a C string, and a last byte of
    // 0xFF one that mistakes that byte for end of file.
    large[1234] = '\0';
    large.back() = '\xff';
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The link points at the scratch folder itself, so "link/data.bin" reaches the same file as
    // "data.bin" and proves that linked folders are followed.
    std::filesystem::create_directory_symlink(dir.path(), dir / "link");
    const std::string locked = dir.write("locked.json", "{}");
    ::chmod(locked.c_str(), 0);
    struct Case {
        std::string path;
        std::optional<std::string> content;
    };
    const Case cases[] = {
        {dir.write("data.bin", std::string("a\0b\r\n\xff", 6)), std::string("a\0b\r\n\xff", 6)},
        {dir.write("large.bin", large), large},
        {dir.write("empty.txt", ""), ""},
        {dir / "link/data.bin", std::string("a\0b\r\n\xff", 6)},
        {dir / "missing.txt", std::nullopt},
        {dir.path(), std::nullopt},
        {fifo, std::nullopt},
        {"", std::nullopt},
        // The superuser reads it all the same.
        {locked, ::geteuid() == 0 ? std::optional<std::string>("{}") : std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(FileSystem::getContent(c.path) == c.content);  // no 300 kB dump when it fails
        const auto bytes = FileSystem::getBytes(c.path);
        // Must stop the test on a mismatch: the comparison below dereferences c.content whenever
        // bytes holds a value.
        ASSERT_EQ(bytes.has_value(), c.content.has_value());
        if (bytes) {
            EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == *c.content);
        }
    }
    // The text differs from run to run, so the test looks for one known field instead of comparing
    // the whole.
    const auto status = FileSystem::getContent("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);
}

TEST(FileSystem, SaveContentReplacesTheFileAndLeavesNoTemporary) {
    test::TempDir dir;
    std::string file = dir / "save.json";
    ASSERT_TRUE(FileSystem::saveContent(file, "first"));
    ASSERT_TRUE(FileSystem::saveContent(file, "second, longer"));
    EXPECT_EQ(test::readFile(file), "second, longer");
    // Shorter than what it replaces: writing over the old bytes without cutting the file would
    // leave "3econd, longer".
    ASSERT_TRUE(FileSystem::saveContent(file, "3"));
    EXPECT_EQ(test::readFile(file), "3");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(FileSystem, FailedSaveKeepsTheOldFile) {
    test::TempDir dir;
    // The parent is missing: nothing is written anywhere.
    EXPECT_FALSE(FileSystem::saveContent(dir / "nope/save.json", "x"));
    EXPECT_TRUE(entriesOf(dir.path()).empty());

    // The target is a directory: the rename fails, the temporary is cleaned up.
    std::filesystem::create_directory(dir / "taken");
    // Something inside the folder shows that the failed save neither emptied nor replaced it.
    dir.write("taken/keep.txt", "kept");
    EXPECT_FALSE(FileSystem::saveContent(dir / "taken", "x"));
    EXPECT_EQ(test::readFile(dir / "taken/keep.txt"), "kept");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"taken"});
}

TEST(FileSystem, AWriteThatFailsHalfWayLeavesTheOldFile) {
    test::TempDir dir;
    std::string file = dir / "save.json";
    // The old content, 3000 bytes, fits under the limit of 4096 set below; the new one, 20000
    // bytes, crosses it part of the way through.
    std::string old(3000, 'o');
    ASSERT_TRUE(FileSystem::saveContent(file, old));
    // Declared outside the block so that the result is checked after the limit is lifted; the
    // limit holds for every file the process writes, including any test output sent to a file.
    bool ok;
    {
        test::FileSizeLimit full(4096);
        ok = FileSystem::saveContent(file, std::string(20000, 'n'));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::readFile(file), old);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(FileSystem, CreateDirectoryMakesParents) {
    test::TempDir dir;
    EXPECT_TRUE(FileSystem::createDirectory(dir / "a/b/c"));
    EXPECT_TRUE(FileSystem::isDirectory(dir / "a/b/c"));
    // An existing folder counts as success, so callers need not look first. An existing file of
    // that name does not.
    EXPECT_TRUE(FileSystem::createDirectory(dir / "a/b/c"));  // already there
    dir.write("file", "x");
    EXPECT_FALSE(FileSystem::createDirectory(dir / "file"));
    EXPECT_FALSE(FileSystem::createDirectory(""));
}

TEST(FileSystem, AbsolutePathIsNormalisedAgainstTheWorkingDirectory) {
    std::string cwd = FileSystem::workingDirectory();
    ASSERT_FALSE(cwd.empty());
    // "." is dropped and "b/.." cancels out, which leaves "a/c.txt" under the working directory.
    // The path below is already absolute, so it is only normalised.
    EXPECT_EQ(FileSystem::absolutePath("a/./b/../c.txt"), (std::filesystem::path(cwd) / "a/c.txt").string());
    EXPECT_EQ(FileSystem::absolutePath("/x/y/../z"), "/x/z");
}

TEST(FileSystem, SetWorkingDirectoryChangesRelativeLookups) {
    test::TempDir dir;
    dir.write("mods/data/x.json", "{}");
    std::string old = FileSystem::workingDirectory();
    ASSERT_TRUE(FileSystem::setWorkingDirectory(dir.path()));
    EXPECT_TRUE(FileSystem::exists("mods/data/x.json"));
    // The system reports the working directory with symbolic links resolved, so the scratch path
    // has to be resolved too before the two can match.
    EXPECT_EQ(FileSystem::workingDirectory(), std::filesystem::canonical(dir.path()).string());
    // Restored while the scratch folder still exists: its destructor deletes it, and later tests
    // would be left in a removed directory.
    ASSERT_TRUE(FileSystem::setWorkingDirectory(old));
    EXPECT_FALSE(FileSystem::setWorkingDirectory(dir / "missing"));
}

// ---------------------------------------------------------------------------

TEST(AssetPath, RefusesNamesThatCouldLeaveTheBase) {
    // Any ".." component is refused, even in "a/..", which would end at the base itself, and so
    // are empty components, as in "a//b" or "a/". The names with a NUL are given an explicit
    // length; without it the string would end at the NUL and "x.json" would be an acceptable name.
    const std::string bad[] = {
        "",
        "..",
        "../secret",
        "a/../../b",
        "a/..",
        "/etc/passwd",
        "//server/x",
        "a\\b",
        "..\\..\\x",
        std::string("a\0b", 3),
        std::string("x.json\0.png", 11),
        "a//b",
        "a/",
        "/",
    };
    for (const auto& name : bad) {
        EXPECT_FALSE(AssetPath::isSafe(name)) << name;
        EXPECT_THROW(AssetPath::join("mods/data", name), UnsafePathError) << name;
    }
}

TEST(AssetPath, AcceptsPlainRelativeNames) {
    struct Case {
        std::string base, name, joined;
    };
    // Dots matter only when ".." is a whole component, so "a..b" passes. Joining adds one slash at
    // most: none after "mods/data/", and none for an empty base, where it would turn the name into
    // an absolute path.
    const Case good[] = {
        {"mods/data", "tutorial/tutorial-hard.json", "mods/data/tutorial/tutorial-hard.json"},
        {"mods/data/", "x.json", "mods/data/x.json"},
        {"assets", "...json", "assets/...json"},  // a name ".." followed by ".json"
        {"assets", "a..b/c.txt", "assets/a..b/c.txt"},
        {"assets", "./x.png", "assets/./x.png"},
        {"assets", "Kresh Vollo/Inst.ogg", "assets/Kresh Vollo/Inst.ogg"},
        {"assets", "~/x", "assets/~/x"},  // no shell expands it: a folder named "~"
        {"", "harlowpine77", "harlowpine77"},
    };
    for (const auto& c : good) {
        EXPECT_TRUE(AssetPath::isSafe(c.name)) << c.name;
        EXPECT_EQ(AssetPath::join(c.base, c.name), c.joined);
    }
}

TEST(AssetPath, ErrorNamesThePathAndTheReason) {
    try {
        AssetPath::join("mods/data", "../../x");
        // Reached only if nothing was thrown; without it a join that accepts the name would pass
        // the test.
        FAIL() << "no error";
    } catch (const UnsafePathError& e) {
        EXPECT_STREQ(e.what(), "Unsafe path \"../../x\": contains '..'");
    }
    try {
        AssetPath::check(std::string("a\0b", 3));
        FAIL() << "no error";
    } catch (const UnsafePathError& e) {
        // The NUL is spelled out as \0 in the message. A raw one would end what() early, at
        // "Unsafe path \"a".
        EXPECT_STREQ(e.what(), "Unsafe path \"a\\0b\": contains a NUL byte");
    }
}
