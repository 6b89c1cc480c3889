/*
 * Checks save slots from binding through to the file on disk. Slots bound to the same name and
 * path share one record in memory, and a flush turns that record into a JSON file under the data
 * home. The fixture points the data home at a folder of its own and drops all slots around each
 * test, since slots and environment belong to the whole process. Calling resetAll between a flush
 * and a new bind stands for a restart: what the new slot holds must then come from disk. Failures
 * are provoked with real files, folders and a file size limit.
 */
#include "save/FlxSave.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "engine/assets/TestFiles.hpp"

using namespace flx;
namespace fs = std::filesystem;

namespace {

// Environment variables and bound slots outlive a single test, so both are put back afterwards;
// otherwise one test's records or paths would show up in the next.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME is remembered too, although only XDG_DATA_HOME is changed here, because the
        // fallback test overwrites it.
        for (const char* v : {"XDG_DATA_HOME", "HOME"}) {
            const char* old = getenv(v);
            // The value is copied at once, as a later setenv may invalidate the pointer from
            // getenv. An unset variable is kept as nullopt, apart from one set to an empty string.
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        FlxSave::resetAll();
    }
    void TearDown() override {
        // Runs while `home` still exists: members of the fixture are destroyed only after
        // TearDown.
        FlxSave::resetAll();
        for (auto& [k, v] : saved) {
            // A variable that was unset is removed again rather than set to an empty string.
            if (v)
                setenv(k.c_str(), v->c_str(), 1);
            else
                unsetenv(k.c_str());
        }
    }

    // With the defaults this gives harlowpine77/jamble.json under `home`, the slot most tests use.
    std::string slotFile(const std::string& path = "harlowpine77", const std::string& name = "jamble") {
        return home / (path + "/" + name + ".json");
    }
    // Sorted because a directory iterator gives entries in no particular order. It throws when the
    // folder does not exist, so call it only once something has been written there.
    std::vector<std::string> folderEntries(const std::string& path = "harlowpine77") {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(home / path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir home;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace

TEST_F(SaveFixture, SlotsBoundAlikeShareOneRecord) {
    FlxSave a, b, other;
    ASSERT_TRUE(a.bind("controls", "harlowpine77"));
    a.data.set("customControls", Dynamic::array({65, 37}));
    ASSERT_TRUE(b.bind("controls", "harlowpine77"));
    // Nothing has been flushed yet, so the 37 can only come from the record shared in memory.
    EXPECT_EQ(b.data.get("customControls").at(1), Dynamic(37));
    b.data.set("extra", true);
    // Sharing works both ways: the first slot sees what the second one wrote.
    EXPECT_TRUE(a.data.get("extra").asBool());

    // Another name, or the same name under another path, is another slot.
    ASSERT_TRUE(other.bind("jamble", "harlowpine77"));
    EXPECT_FALSE(other.data.has("customControls"));
    FlxSave elsewhere;
    ASSERT_TRUE(elsewhere.bind("controls", "otherpath"));
    EXPECT_FALSE(elsewhere.data.has("customControls"));

    // A slot dropped without a flush leaves its writes for the next binder.
    {
        FlxSave temp;
        temp.bind("controls", "harlowpine77");
        temp.data.set("late", 3);
    }
    FlxSave c;
    c.bind("controls", "harlowpine77");
    EXPECT_EQ(c.data.get("late"), Dynamic(3));
}

TEST_F(SaveFixture, FlushWritesJsonUnderXdgDataHome) {
    FlxSave s;
    ASSERT_TRUE(s.bind("jamble", "harlowpine77"));
    EXPECT_EQ(s.file(), slotFile());
    EXPECT_FALSE(fs::exists(slotFile()));  // nothing written before a flush
    s.data.set("volume", 0.5);
    s.data.set("mute", false);
    ASSERT_TRUE(s.flush());
    Dynamic onDisk = Json::parse(test::readFile(slotFile()), slotFile());
    ASSERT_TRUE(onDisk.isRecord());
    // Keys keep the order in which they were set; sorted, "mute" would come first.
    EXPECT_EQ(onDisk.keys(), (std::vector<std::string>{"volume", "mute"}));
    EXPECT_EQ(onDisk.get("volume"), Dynamic(0.5));
    // The whole folder is compared, so a temporary file left behind by a flush would fail here.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"jamble.json"});

    // An empty path puts the slot straight into the data home.
    FlxSave top;
    ASSERT_TRUE(top.bind("top"));
    // An explicit flush writes a file even for an empty record, whereas flushAll passes over a
    // slot nobody touched.
    ASSERT_TRUE(top.flush());
    EXPECT_TRUE(fs::exists(home / "top.json"));
}

TEST_F(SaveFixture, DataHomeFallsBackToHomeLocalShare) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    // A fixed HOME makes the expected paths fixed as well. Only the computed path is compared, so
    // the folder need not exist.
    setenv("HOME", "/home/player", 1);
    const Case cases[] = {
        {std::nullopt, "/home/player/.local/share"},
        {"", "/home/player/.local/share"},
        {"relative/dir", "/home/player/.local/share"},  // only absolute values count
        {"/data/xdg", "/data/xdg"},
    };
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(FlxSave::dataHome(), c.expected) << (c.xdg ? *c.xdg : "(unset)");
    }
}

// JSON has a single number type, so integers and floats must be told apart again on reading;
// values at the edges of each type are stored, then read back after a reset.
TEST_F(SaveFixture, ValuesSurviveARestartWithTheirTypes) {
    {
        FlxSave s;
        ASSERT_TRUE(s.bind("jamble", "harlowpine77"));
        s.data.set("framerate", 144);
        s.data.set("noteOffset", -20);
        s.data.set("rating", 0.9537);
        s.data.set("tiny", 1e-300);
        // 2147483647 is the largest 32-bit integer and must come back as an integer; 4294967296 on
        // the next line is 2 to the 32nd, too large for one, and must stay a float.
        s.data.set("big", 2147483647);
        s.data.set("beyondInt", 4294967296.0);
        s.data.set("flashing", false);
        // Quotes and a newline have to be escaped in JSON, and the two-byte UTF-8 sequence must
        // come back byte for byte.
        s.data.set("name", "Kresh \"Vollo\"\n\xc3\xa9");
        // A null value is not a missing key: the key must still be present after the restart.
        s.data.set("gone", nullptr);
        s.data.set("arrowHSV", Dynamic::array({Dynamic::array({0, -10, 25}), Dynamic::array({360, 0, 0}),
                                               Dynamic::array(), Dynamic::array({nullptr, 1.5})}));
        Dynamic scores = Dynamic::record();
        scores.set("kresh-vollo-hard", 123450);
        scores.set("a-song", 0);
        s.data.set("songScores", scores);
        Dynamic ratings = Dynamic::record();
        ratings.set("kresh-vollo-hard", 0.75);
        s.data.set("songRating", ratings);
        ASSERT_TRUE(s.flush());
    }
    FlxSave::resetAll();  // as a new process: read from disk

    FlxSave s;
    ASSERT_TRUE(s.bind("jamble", "harlowpine77"));
    const Dynamic& d = s.data;
    EXPECT_EQ(d.keys(),
              (std::vector<std::string>{"framerate", "noteOffset", "rating", "tiny", "big", "beyondInt",
                                        "flashing", "name", "gone", "arrowHSV", "songScores", "songRating"}));
    EXPECT_TRUE(d.get("framerate").isInt());
    EXPECT_EQ(d.get("framerate").asInt(), 144);
    EXPECT_TRUE(d.get("noteOffset").isInt());
    EXPECT_EQ(d.get("noteOffset").asInt(), -20);
    EXPECT_TRUE(d.get("rating").isFloat());
    // Compared exactly, not nearly, so the file must hold enough digits to give back the same
    // double.
    EXPECT_EQ(d.get("rating").asFloat(), 0.9537);
    EXPECT_EQ(d.get("tiny").asFloat(), 1e-300);
    EXPECT_TRUE(d.get("big").isInt());
    EXPECT_EQ(d.get("big").asInt(), 2147483647);
    EXPECT_TRUE(d.get("beyondInt").isFloat());
    EXPECT_EQ(d.get("beyondInt").asFloat(), 4294967296.0);
    EXPECT_TRUE(d.get("flashing").isBool());
    EXPECT_FALSE(d.get("flashing").asBool());
    EXPECT_EQ(d.get("name").str(), "Kresh \"Vollo\"\n\xc3\xa9");
    EXPECT_TRUE(d.has("gone"));
    EXPECT_TRUE(d.get("gone").isNull());

    Dynamic hsv = d.get("arrowHSV");
    ASSERT_EQ(hsv.size(), 4);
    EXPECT_TRUE(hsv.at(0).at(1).isInt());
    EXPECT_EQ(hsv.at(0).at(1).asInt(), -10);
    EXPECT_EQ(hsv.at(1).at(0).asInt(), 360);
    EXPECT_EQ(hsv.at(2).size(), 0);
    // The size alone would not do: an empty record also has size 0.
    EXPECT_TRUE(hsv.at(2).isArray());
    EXPECT_TRUE(hsv.at(3).at(0).isNull());
    EXPECT_TRUE(hsv.at(3).at(1).isFloat());

    EXPECT_EQ(d.get("songScores").keys(), (std::vector<std::string>{"kresh-vollo-hard", "a-song"}));
    EXPECT_EQ(d.get("songScores").get("kresh-vollo-hard").asInt(), 123450);
    EXPECT_EQ(d.get("songRating").get("kresh-vollo-hard").asFloat(), 0.75);
}

TEST_F(SaveFixture, AnUnfinishedFlushNeverReplacesTheSave) {
    {
        FlxSave s;
        s.bind("jamble", "harlowpine77");
        s.data.set("downScroll", true);
        ASSERT_TRUE(s.flush());
    }
    // Kept byte for byte, to show below that binding does not rewrite the file.
    std::string good = test::readFile(slotFile());
    // A crash mid-flush leaves temporaries beside the real file: one truncated,
    // one written in full but never renamed.
    home.write("harlowpine77/jamble.json.tmp-4242-0", "{\"downScroll\":fal");
    // This leftover is valid JSON with the opposite value, so a bind that picked it up would read
    // false and be noticed.
    home.write("harlowpine77/jamble.json.tmp-4242-1", "{\"downScroll\":false}");
    FlxSave::resetAll();

    FlxSave s;
    ASSERT_TRUE(s.bind("jamble", "harlowpine77"));
    EXPECT_TRUE(s.data.get("downScroll").asBool());
    EXPECT_EQ(test::readFile(slotFile()), good);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"jamble.json"});  // leftovers cleaned

    s.data.set("downScroll", false);
    ASSERT_TRUE(s.flush());
    FlxSave::resetAll();
    FlxSave again;
    again.bind("jamble", "harlowpine77");
    EXPECT_FALSE(again.data.get("downScroll").asBool());
}

TEST_F(SaveFixture, AFailedWriteKeepsTheOldFileAndReportsFailure) {
    FlxSave s;
    ASSERT_TRUE(s.bind("jamble", "harlowpine77"));
    s.data.set("v", 1);
    ASSERT_TRUE(s.flush());
    std::string good = test::readFile(slotFile());

    // The disk fills up half-way through the write.
    s.data.set("big", std::string(20000, 'x'));
    {
        // The 20000 characters exceed the 4096-byte limit, so the write fails part-way. The limit
        // is scoped to this block so that the later writes are not held to it.
        test::FileSizeLimit full(4096);
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(test::readFile(slotFile()), good);
    // The failed flush has also removed what it had written so far.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"jamble.json"});

    // A rename cannot replace a non-empty folder: put one where another
    // slot's file goes and flush that slot.
    fs::create_directories(slotFile("harlowpine77", "blocked"));
    home.write("harlowpine77/blocked.json/keep", "x");
    FlxSave blocked;
    test::TraceCapture trace;
    ASSERT_TRUE(blocked.bind("blocked", "harlowpine77"));
    blocked.data.set("v", 2);
    EXPECT_FALSE(blocked.flush());
    EXPECT_TRUE(fs::is_directory(slotFile("harlowpine77", "blocked")));
    EXPECT_EQ(test::readFile(slotFile()), good);

    // A folder that cannot be created (a file is in the way).
    home.write("filehere", "x");
    FlxSave nofolder;
    // Binding succeeds even though the folder can never be made; the failure shows only at the
    // flush.
    ASSERT_TRUE(nofolder.bind("slot", "filehere"));
    EXPECT_FALSE(nofolder.flush());
    EXPECT_FALSE(FlxSave().flush());  // unbound
}

TEST_F(SaveFixture, AnUnreadableSaveIsSetAsideAndTheSlotStartsEmpty) {
    // The last entry is given its length, 10, because it starts with a NUL byte: built from the
    // plain literal, the string would be empty and repeat the first case.
    const std::string bad[] = {
        "",                     // truncated to nothing
        "{\"downScroll\": tr",  // truncated mid-value
        "[1, 2, 3]",            // JSON, but not a record
        "42",
        std::string("\x00\x01\x02garbage", 10),
    };
    int n = 0;
    for (const auto& content : bad) {
        ++n;
        FlxSave::resetAll();
        home.write("harlowpine77/jamble.json", content);
        test::TraceCapture trace;
        FlxSave s;
        ASSERT_TRUE(s.bind("jamble", "harlowpine77")) << n;
        EXPECT_TRUE(s.data.isRecord()) << n;
        EXPECT_EQ(s.data.size(), 0) << n;
        EXPECT_TRUE(trace.contains("jamble.json")) << n;
        // Files set aside earlier stay in the folder, so the number rises with each round: the
        // first round gives .corrupt-1, the fifth .corrupt-5.
        std::string aside = slotFile() + ".corrupt-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << n;
        EXPECT_EQ(test::readFile(aside), content) << n;  // kept as it was
        EXPECT_FALSE(fs::exists(slotFile())) << n;

        s.data.set("fresh", n);
        // Setting the bad file aside leaves the slot usable: the next flush writes a good file
        // under the usual name.
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(Json::parse(test::readFile(slotFile())).get("fresh").asInt(), n);
        fs::remove(slotFile());
    }
}

TEST_F(SaveFixture, RefusedNamesAndPathsBindNothing) {
    struct Case {
        std::string name, path;
    };
    // The name with a NUL inside is given its length, 7, or it would be cut to "ja" and be a valid
    // name.
    const Case cases[] = {
        {"../escape", "harlowpine77"},
        {"a/b", "harlowpine77"},
        {"", "harlowpine77"},
        {"jamble", "../../etc"},
        {"jamble", "/tmp/abs"},
        {"jamble", "a\\b"},
        {"jamble", "a//b"},
        {std::string("ja\0mble", 7), "x"},
        {"..", ""},
    };
    for (const auto& c : cases) {
        test::TraceCapture trace;
        FlxSave s;
        EXPECT_FALSE(s.bind(c.name, c.path)) << c.name << " @ " << c.path;
        EXPECT_FALSE(s.isBound());
        EXPECT_TRUE(trace.contains("Cannot bind save"));
        // Even after a refused bind the data is a record, so a caller can set values without
        // checking first; they are just never written.
        ASSERT_TRUE(s.data.isRecord());
        s.data.set("x", 1);  // harmless in memory
        EXPECT_FALSE(s.flush());
    }
    // Neither the refused binds nor the flushes after them created a file or folder.
    EXPECT_TRUE(fs::is_empty(home.path()));

    // Nested relative paths are fine.
    FlxSave nested;
    ASSERT_TRUE(nested.bind("jamble", "company/game"));
    ASSERT_TRUE(nested.flush());
    EXPECT_TRUE(fs::exists(home / "company/game/jamble.json"));
}

// One slot is changed and never flushed, one is changed again after its flush and then unbound,
// and one is only bound.
TEST_F(SaveFixture, FlushAllWritesEveryChangedSlot) {
    FlxSave main, controls, untouched;
    main.bind("jamble", "harlowpine77");
    controls.bind("controls", "harlowpine77");
    untouched.bind("never", "harlowpine77");
    main.data.set("showFPS", false);  // never flushed by hand
    controls.data.set("customControls", Dynamic::array({1}));
    ASSERT_TRUE(controls.flush());
    controls.data.set("customControls", Dynamic::array({2}));  // changed after its flush
    controls.destroy();                                        // unbound, but its record still counts

    ASSERT_TRUE(FlxSave::flushAll());
    EXPECT_FALSE(Json::parse(test::readFile(slotFile())).get("showFPS").asBool());
    // The file held 1 after the manual flush, so a 2 here was written by flushAll.
    EXPECT_EQ(Json::parse(test::readFile(slotFile("harlowpine77", "controls"))).get("customControls").at(0),
              Dynamic(2));
    EXPECT_FALSE(fs::exists(slotFile("harlowpine77", "never")));  // empty and untouched: no file
}

TEST_F(SaveFixture, EraseEmptiesTheSharedRecordAndRemovesTheFile) {
    FlxSave a, b;
    a.bind("jamble", "harlowpine77");
    b.bind("jamble", "harlowpine77");
    a.data.set("weekCompleted", Dynamic::record({{"week1", true}}));
    ASSERT_TRUE(a.flush());
    // Erased through the second slot, yet the first one's record is emptied too and stays bound.
    ASSERT_TRUE(b.erase());
    EXPECT_FALSE(fs::exists(slotFile()));
    EXPECT_EQ(a.data.size(), 0);
    EXPECT_TRUE(a.isBound());
    // Emptying the record must not count as a change, or this call would bring the file back with
    // nothing in it.
    ASSERT_TRUE(FlxSave::flushAll());
    EXPECT_FALSE(fs::exists(slotFile()));  // nothing new to write
}

TEST_F(SaveFixture, CloseFlushesAndUnbinds) {
    FlxSave s;
    s.bind("jamble", "harlowpine77");
    s.data.set("hideHud", true);
    EXPECT_TRUE(s.close());
    EXPECT_FALSE(s.isBound());
    // After closing, the slot no longer shows the old record; the value lives on in the file,
    // which the second slot reads after the reset.
    EXPECT_FALSE(s.data.has("hideHud"));
    FlxSave::resetAll();
    FlxSave t;
    t.bind("jamble", "harlowpine77");
    EXPECT_TRUE(t.data.get("hideHud").asBool());
}

TEST_F(SaveFixture, SharedSlotIsCreatedOnceForFlxG) {
    EXPECT_EQ(FlxG::save, nullptr);
    FlxSave::initShared();
    FlxSave* first = FlxG::save;
    ASSERT_NE(first, nullptr);
    FlxSave::initShared();
    // A second call keeps the existing object, so pointers to it and its binding stay good.
    EXPECT_EQ(FlxG::save, first);
    ASSERT_TRUE(FlxG::save->bind("jamble", "harlowpine77"));
    FlxSave other;
    other.bind("jamble", "harlowpine77");
    FlxG::save->data.set("volume", 0.3);
    // The shared slot is an ordinary one: another slot bound alike sees its writes without a
    // flush.
    EXPECT_EQ(other.data.get("volume"), Dynamic(0.3));
}
