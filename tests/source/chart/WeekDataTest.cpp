/*
 * Checks how week files become the ordered names in WeekData::weeksList and the records in
 * WeekData::weeksLoaded. reloadWeekFiles rebuilds both: names from the packaged order file first,
 * then the remaining mods files, then the remaining assets files, with the mods copy of a name
 * preferred. Its flag picks which hide field applies, true for story mode and false for freeplay.
 * PlayState::storyWeek then indexes the list to give the current week. All of these are statics
 * shared between tests.
 */
#include <gtest/gtest.h>

#include "chart/WeekData.hpp"
#include "core/Json.hpp"
#include "core/Registry.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

class WeekDataTest : public NoteFixture {
protected:
    // The lists and the index live outside the fixture, so they are emptied here to keep one
    // test's weeks out of the next.
    void TearDown() override {
        WeekData::weeksList.clear();
        WeekData::weeksLoaded.clear();
        PlayState::storyWeek = 0;
        NoteFixture::TearDown();
    }
    // The story name records which folder a file came from, as the same week name may exist in
    // both. As extra follows it directly, it must begin with a comma.
    void week(const std::string& path, const std::string& storyName, const std::string& extra = "") {
        write(path, R"({"storyName": ")" + storyName + "\"" + extra + "}");
    }
    // Follows weeksList, so one comparison checks the order and which copy was loaded, and every
    // listed name needs a record.
    static std::vector<std::string> storyNames() {
        std::vector<std::string> out;
        for (const auto& name : WeekData::weeksList)
            out.push_back(WeekData::weeksLoaded.at(name).get("storyName").str());
        return out;
    }
};

TEST_F(WeekDataTest, OrderFileFirstThenModsThenAssetsInListingOrder) {
    // Names are trimmed, and the blank line, the repeated week2 and the name without a file drop
    // out, leaving week2, week1. The rest follow by folder, sorted by name within each.
    write("assets/weeks/weekList.txt", "  week2\nweek1\n\nweek2\nmissing\n");
    week("assets/weeks/week1.json", "assets 1");
    week("assets/weeks/week2.json", "assets 2");
    week("mods/weeks/week2.json", "mods 2");
    week("assets/weeks/b-extra.json", "assets b");
    week("assets/weeks/a-extra.json", "assets a");
    week("mods/weeks/z-mod.json", "mods z");
    week("mods/weeks/c-mod.json", "mods c");
    // An empty file, a file of another type and a folder with a .json name must all be passed over
    // without ending the scan.
    write("mods/weeks/empty.json", "");
    write("mods/weeks/notes.txt", "not a week");
    std::filesystem::create_directories(root / "mods/weeks/folder.json");
    // Only the packaged order file counts.
    write("mods/weeks/weekList.txt", "z-mod\n");

    WeekData::reloadWeekFiles(true);
    EXPECT_EQ(WeekData::weeksList,
              (std::vector<std::string>{"week2", "week1", "c-mod", "z-mod", "a-extra", "b-extra"}));
    // week2 keeps its place from the order file but its content comes from mods.
    EXPECT_EQ(storyNames(),
              (std::vector<std::string>{"mods 2", "assets 1", "mods c", "mods z", "assets a", "assets b"}));
}

TEST_F(WeekDataTest, AHiddenModsWeekDoesNotBlockThePackagedOne) {
    write("assets/weeks/weekList.txt", "week1\nweek3");
    week("mods/weeks/week1.json", "mods 1", R"(, "hideStoryMode": true)");
    week("assets/weeks/week1.json", "assets 1");
    week("mods/weeks/week3.json", "mods 3", R"(, "hideFreeplay": true)");
    week("assets/weeks/week3.json", "assets 3", R"(, "hideFreeplay": true)");

    // For story mode the mods week1 is hidden, so the search goes on to the packaged copy, while
    // hideFreeplay on week3 has no effect. For freeplay the mods week1 counts again, and week3 is
    // hidden in both folders, so it disappears.
    WeekData::reloadWeekFiles(true);
    EXPECT_EQ(storyNames(), (std::vector<std::string>{"assets 1", "mods 3"}));
    WeekData::reloadWeekFiles(false);
    EXPECT_EQ(storyNames(), (std::vector<std::string>{"mods 1"}));
}

TEST_F(WeekDataTest, NoOrderFileAndNoFoldersGiveAnEmptyRegistry) {
    // The leftover name shows that a reload starts from empty lists even when it finds nothing to
    // add.
    WeekData::weeksList = {"stale"};
    WeekData::reloadWeekFiles();
    EXPECT_TRUE(WeekData::weeksList.empty());
    EXPECT_TRUE(WeekData::weeksLoaded.empty());
}

// A broken mod week must not end the game: it is skipped, the others still list.
TEST_F(WeekDataTest, MalformedWeekFileIsSkippedAndTheOthersStillList) {
    write("mods/weeks/bad.json", "{\"storyName\": }");
    week("mods/weeks/good.json", "good");
    ASSERT_NO_THROW(WeekData::reloadWeekFiles(true));
    EXPECT_EQ(WeekData::weeksList, std::vector<std::string>{"good"});
    // Read directly, a malformed week gives null instead of an error.
    EXPECT_TRUE(WeekData::getWeekFile("mods/weeks/bad.json").isNull());
}

TEST_F(WeekDataTest, UnsafeNamesInTheOrderFileAreSkipped) {
    // From assets/weeks this entry leads to the secret.json written below, which would otherwise
    // list as a week.
    write("assets/weeks/weekList.txt", "../../secret\nweek1");
    write("secret.json", R"({"storyName": "stolen"})");
    week("assets/weeks/week1.json", "assets 1");
    WeekData::reloadWeekFiles(true);
    EXPECT_EQ(WeekData::weeksList, std::vector<std::string>{"week1"});
}

TEST_F(WeekDataTest, CurrentWeekFollowsStoryWeek) {
    write("assets/weeks/weekList.txt", "week1\nweek2");
    week("assets/weeks/week1.json", "one");
    week("assets/weeks/week2.json", "two");
    WeekData::reloadWeekFiles(true);
    // storyWeek is a zero-based index into weeksList. Both 2, one past the end, and -1 must give
    // no name and a null week.
    struct Case {
        int storyWeek;
        const char* name;  // null: outside the list
    } cases[] = {{0, "week1"}, {1, "week2"}, {2, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        PlayState::storyWeek = c.storyWeek;
        if (c.name) {
            EXPECT_EQ(WeekData::getWeekFileName(), c.name);
            // The current week is the loaded record itself, not a copy.
            EXPECT_TRUE(WeekData::getCurrentWeek().sameRef(WeekData::weeksLoaded.at(c.name)));
        } else {
            EXPECT_FALSE(WeekData::getWeekFileName().has_value()) << c.storyWeek;
            EXPECT_TRUE(WeekData::getCurrentWeek().isNull());
            EXPECT_TRUE(flx::Registry::getStatic("WeekData", "getWeekFileName").call().isNull());
        }
    }
}

TEST_F(WeekDataTest, TemplateWeek) {
    WeekSpec w = WeekData::createWeekFile();
    ASSERT_EQ(w.get("songs").size(), 3);
    EXPECT_EQ(WeekSongEntry(w.get("songs").at(2)).name(), "Ferrow Obrin");
    EXPECT_EQ(flx::Json::stringify(w.get("weekCharacters")), R"(["dad","bf","gf"])");
    EXPECT_TRUE(w.get("startUnlocked").asBool());
    EXPECT_FALSE(w.get("hideStoryMode").asBool());
    EXPECT_FALSE(w.get("hideFreeplay").asBool());
    // Each call builds a new record, so editing one template cannot change the next.
    EXPECT_FALSE(w.sameRef(WeekData::createWeekFile()));
    // A template written out and read back is a visible week.
    write("mods/weeks/new.json", flx::Json::stringifyPretty(w));
    WeekData::reloadWeekFiles(true);
    EXPECT_EQ(WeekData::weeksList, std::vector<std::string>{"new"});
}

TEST_F(WeekDataTest, SongEntryColours) {
    // Channels are clamped to 0 to 255, so -5 becomes 0 and 300 becomes 255. A colour with fewer
    // than three channels is not filled up: [1, 2] gives the whole default, as does no colour.
    struct Case {
        const char* json;
        std::array<int, 3> color;
    } cases[] = {
        {R"(["a", "dad", [10, 20, 30]])", {10, 20, 30}},
        {R"(["a", "dad", [-5, 300, 255]])", {0, 255, 255}},
        {R"(["a", "dad", [1, 2]])", {146, 113, 253}},
        {R"(["a", "dad"])", {146, 113, 253}},
    };
    for (const auto& c : cases) EXPECT_EQ(WeekSongEntry(flx::Json::parse(c.json)).color(), c.color) << c.json;
}

}  // namespace
