/*
 * Loads small chart files through Song and reads note entries straight from JSON. A name and an
 * optional folder are turned into a path, looked for in mods before assets; the text is cut after
 * its last closing brace, parsed, and the inner "song" object comes back as a ChartSong. Loading
 * also writes the static StageData::forceNextDirectory, which is why SetUp supplies stage files.
 * Failures keep separate types: AssetError for a missing file, JsonError for bad text,
 * UnsafePathError for a refused name.
 */
#include <gtest/gtest.h>

#include "assets/AssetPath.hpp"
#include "chart/Song.hpp"
#include "core/Json.hpp"
#include "core/Registry.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

class SongTest : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        // The directories differ from the stage names, so a test that sees "club" or "week3" knows
        // the stage file was read and not just the stage id copied.
        write("assets/stages/stage.json", R"({"directory": "plain"})");
        write("assets/stages/pollwick.json", R"({"directory": "week3"})");
        write("assets/stages/nightclub.json", R"({"directory": "club"})");
    }
    // Both arguments go in as raw JSON text. A quote in songName must already be escaped, and
    // extra must begin with a comma because it lands right after the notes array, inside the inner
    // object: a stage passed as extra ends the text with "notes": [], "stage": "nightclub"}}.
    static std::string chart(const std::string& songName, const std::string& extra = "") {
        return R"({"song": {"song": ")" + songName +
               R"(", "bpm": 120, "speed": 1, "validScore": false, "notes": [])" + extra + "}}";
    }
};

// None of these tails holds a closing brace, so the last one in the file is the chart's own and
// the cut removes the whole tail. The fifth opens an object it never closes, which would fail the
// parse if it were kept.
TEST_F(SongTest, WhateverFollowsTheLastBraceIsDropped) {
    const char* tails[] = {"", "\n", "  \r\n\t", "x", "\n{\"second\": line", "\n;;\nrubbish ]"};
    for (const char* tail : tails) {
        write("assets/data/zell/zell.json", "\n\n" + chart("Zell") + tail);
        ChartSong song = Song::loadFromJson("zell", std::string("zell"));
        EXPECT_EQ(song.get("song").str(), "Zell") << "tail: " << tail;
        EXPECT_EQ(song.get("bpm").asInt(), 120);
    }
}

// A chart is read as its text goes by where that reads the same as the whole
// text cut after its last "}"; anything else is read whole.
TEST_F(SongTest, ABraceAfterTheChartIsStillAnErrorAndEscapesStillRead) {
    // Here the last brace sits in the tail, so the cut keeps everything up to it and the parser
    // meets a surplus brace, or the stray x, after a complete object.
    for (const char* tail : {"}", "\n\n}\n", " x }"}) {
        write("mods/data/zell/zell.json", chart("Zell") + tail);
        EXPECT_THROW(Song::loadFromJson("zell", std::string("zell")), flx::JsonError) << "tail: " << tail;
    }
    // The file holds Ze\"ll with one backslash, which JSON reads as Ze"ll.
    write("mods/data/zell/zell.json", chart("Ze\\\"ll") + "\n");
    EXPECT_EQ(Song::loadFromJson("zell", std::string("zell")).get("song").str(), "Ze\"ll");
}

TEST_F(SongTest, TextWithoutAClosingBraceFailsWithTheParsersErrorNamingTheFile) {
    // With no closing brace there is no place to cut, and even an empty file must end in the
    // parser's error instead of an empty song.
    for (const char* text : {"", "   \n", "{\"song\": [1, 2", "no json at all"}) {
        write("assets/data/zell/zell.json", text);
        try {
            Song::loadFromJson("zell", std::string("zell"));
            // ADD_FAILURE does not leave the test, so the remaining texts are still tried; FAIL
            // would return at the first one.
            ADD_FAILURE() << "loaded: " << text;
        } catch (const flx::JsonError& e) {
            EXPECT_EQ(e.source(), "assets/data/zell/zell.json");
        }
    }
}

TEST_F(SongTest, MalformedChartNamesFileLineAndColumn) {
    // Leading blank lines stay counted, so the position is the file's own.
    write("mods/data/zell/zell-hard.json", "\n\n{\"song\": {\"song\": \"Zell\",\n  \"bpm\": 12x}}");
    try {
        Song::loadFromJson("zell-hard", std::string("zell"));
        FAIL() << "no error";
    } catch (const flx::JsonError& e) {
        EXPECT_EQ(e.source(), "mods/data/zell/zell-hard.json");
        EXPECT_EQ(e.line(), 4);
        EXPECT_EQ(e.column(), 12);
    }
}

// Folder and file name are both lower-cased with spaces turned to dashes: "Kresh Vollo-hard"
// becomes kresh-vollo-hard. The packaged chart stays on disk for the second load, so "modded" can
// only come from mods being searched first.
TEST_F(SongTest, ModsFileWinsAndNamesAreFormattedAsSongPaths) {
    write("assets/data/kresh-vollo/kresh-vollo-hard.json", chart("packaged"));
    EXPECT_EQ(Song::loadFromJson("Kresh Vollo-hard", std::string("Kresh Vollo")).get("song").str(),
              "packaged");
    write("mods/data/kresh-vollo/kresh-vollo-hard.json", chart("modded"));
    EXPECT_EQ(Song::loadFromJson("Kresh Vollo-hard", std::string("Kresh Vollo")).get("song").str(), "modded");
}

// The search is decided by whether the file exists, not by what it holds. The empty mods file is
// taken and fails to parse, and the good packaged chart is not used as a fallback.
TEST_F(SongTest, AnEmptyModsFileStopsTheSearch) {
    write("assets/data/zell/zell.json", chart("packaged"));
    write("mods/data/zell/zell.json", "");
    EXPECT_THROW(Song::loadFromJson("zell", std::string("zell")), flx::JsonError);
}

TEST_F(SongTest, MissingChartRaisesAnErrorNamingTheFile) {
    try {
        Song::loadFromJson("nowhere", std::string("nowhere"));
        FAIL() << "no error";
    } catch (const flx::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/nowhere/nowhere.json"), std::string::npos)
            << e.what();
    }
}

// Without a folder argument the chart sits directly in the data folder.
TEST_F(SongTest, NoFolderReadsDataNameJson) {
    write("assets/data/tutorial.json", chart("Tutorial"));
    EXPECT_EQ(Song::loadFromJson("tutorial").get("song").str(), "Tutorial");
}

// Both the name and the folder are checked: parent steps, an absolute path and a backslash are
// each refused with their own error type, so a refusal cannot be mistaken for a missing file.
TEST_F(SongTest, NamesThatLeaveTheDataFolderAreRefused) {
    write("secret.json", chart("secret"));
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {{"../../secret", "zell"}, {"zell", "../.."}, {"/etc/passwd", "zell"}, {"zell", "a\\b"}};
    for (const auto& c : cases)
        EXPECT_THROW(Song::loadFromJson(c.name, std::string(c.folder)), flx::UnsafePathError)
            << c.name << " " << c.folder;
    // The explicit length keeps the zero byte inside the name. Built from the bare literal, the
    // string would stop at "ze" and be an ordinary name.
    EXPECT_THROW(Song::loadFromJson(std::string("ze\0ll", 5), std::string("zell")), flx::UnsafePathError);
}

// The chart helper writes validScore as false, so true has to be set on load, and parsing text
// directly must do the same as loading a file.
TEST_F(SongTest, EveryLoadIsAValidScore) {
    write("assets/data/zell/zell.json", chart("Zell"));
    EXPECT_TRUE(Song::loadFromJson("zell", std::string("zell")).get("validScore").asBool());
    EXPECT_TRUE(Song::parseJSONshit(chart("Zell")).get("validScore").asBool());
}

// All four texts are valid JSON; what fails is that no object is found under "song".
TEST_F(SongTest, TextWithoutASongObjectIsAnError) {
    for (const char* text : {"{}", R"({"song": 3})", "[1, 2]", R"({"notes": []})"})
        EXPECT_THROW(Song::parseJSONshit(text), std::runtime_error) << text;
}

TEST_F(SongTest, EventsLeaveTheNextStageFolderAndOtherChartsSetIt) {
    // The two files hold the same text, so only the name "events" can explain the different
    // outcome. The events load has to come first, since the second load overwrites the marker
    // value.
    write("assets/data/zell/events.json", chart("Zell", R"(, "stage": "nightclub")"));
    write("assets/data/zell/zell.json", chart("Zell", R"(, "stage": "nightclub")"));
    StageData::forceNextDirectory = "untouched";
    Song::loadFromJson("events", std::string("zell"));
    EXPECT_EQ(StageData::forceNextDirectory, "untouched");
    Song::loadFromJson("zell", std::string("zell"));
    EXPECT_EQ(StageData::forceNextDirectory, "club");
}

TEST_F(SongTest, StageFallbackOfTheFolderLookup) {
    // No "stage": the song's table; an empty "stage": stages/.json, which is
    // missing, so the song loads from the shared folder.
    write("assets/data/pollwick-nice/pollwick-nice.json", chart("Pollwick Nice"));
    Song::loadFromJson("pollwick-nice", std::string("pollwick-nice"));
    EXPECT_EQ(StageData::forceNextDirectory, "week3");
    // The previous load left "week3" behind, so an empty value here shows that a missing stage
    // file clears the folder.
    write("assets/data/zell/zell.json", chart("Zell", R"(, "stage": "")"));
    EXPECT_NO_THROW(Song::loadFromJson("zell", std::string("zell")));
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
}

TEST_F(SongTest, NoteEntries) {
    // A note is time, lane, length, type. Lane 6 gives direction 2, the remainder by 4. A numeric
    // type indexes the built-in names, so 3 and "Hurt Note" read alike and 4.0 counts as 4, while
    // 10 and -1 give none; other text passes unchanged and a missing type is empty. A negative or
    // absent lane marks an event.
    struct Case {
        const char* json;
        bool event;
        int direction;
        std::optional<std::string> type;  // none: a number outside the built-in list
    } cases[] = {
        {"[100, 1, 0, 3]", false, 1, "Hurt Note"},
        {"[100, 1, 0, \"Hurt Note\"]", false, 1, "Hurt Note"},
        {"[100, 6, 0]", false, 2, ""},
        {"[100, 3, 0, 4.0]", false, 3, "Gold Note"},
        {"[100, 0, 0, 9]", false, 0, "Ombri Note"},
        {"[100, 0, 0, 10]", false, 0, std::nullopt},
        {"[100, 0, 0, -1]", false, 0, std::nullopt},
        {"[100, 0, 0, \"Custom Kind\"]", false, 0, "Custom Kind"},
        {"[100, -1, \"Hey!\", \"1\", \"2\"]", true, 0, ""},
        {"[100]", true, 0, ""},
    };
    for (const auto& c : cases) {
        ChartNoteEntry e(flx::Json::parse(c.json));
        EXPECT_EQ(e.isEvent(), c.event) << c.json;
        // Direction and type have no meaning for an event, so those columns are only fillers in
        // the event rows.
        if (!c.event) {
            EXPECT_EQ(e.direction(), c.direction) << c.json;
            EXPECT_EQ(e.noteType(), c.type) << c.json;
        }
    }
    // Events use the later slots differently: name, then two values. The second value is left out
    // here and must read as empty text.
    ChartNoteEntry event(flx::Json::parse(R"([2500.5, -1, "Change Scroll", "2"])"));
    EXPECT_DOUBLE_EQ(event.strumTime(), 2500.5);
    EXPECT_EQ(event.eventName(), "Change Scroll");
    EXPECT_EQ(event.eventValue1(), "2");
    EXPECT_EQ(event.eventValue2(), "");
}

// Lane 1 belongs to the side the section names and lane 5 to the other, so 5 in a must-hit section
// is not the player's. Both give direction 1.
TEST_F(SongTest, SidesOfALane) {
    struct Case {
        int lane;
        bool mustHitSection;
        bool mustPress;
    } cases[] = {{5, true, false}, {5, false, true}, {1, true, true}, {1, false, false}};
    for (const auto& c : cases) {
        ChartNoteEntry e(flx::Dynamic::array({0, c.lane, 0}));
        EXPECT_EQ(e.mustPress(c.mustHitSection), c.mustPress) << c.lane << " " << c.mustHitSection;
        EXPECT_EQ(e.direction(), 1);
    }
}

TEST_F(SongTest, ReachableByName) {
    write("assets/data/zell/zell.json", chart("Zell"));
    // Goes through the registry's text names, where arguments and results are Dynamic values, so
    // the result must still convert to a ChartSong.
    flx::Dynamic load = flx::Registry::getStatic("Song", "loadFromJson");
    ChartSong song = load.call({"zell", "zell"});
    EXPECT_EQ(song.get("song").str(), "Zell");

    // The arguments are song, notes and bpm; the other fields must show their constructor
    // defaults.
    flx::Ref<flx::Object> s = flx::Registry::create("Song", {"Name", flx::Dynamic::array(), 150});
    ASSERT_TRUE(s);
    flx::Dynamic d(s);
    EXPECT_EQ(flx::Registry::getField(d, "player2").str(), "dad");
    EXPECT_TRUE(flx::Registry::getField(d, "arrowSkin").isNull());
    EXPECT_EQ(flx::Registry::getField(d, "bpm").asInt(), 150);
    flx::Ref<flx::Object> section = flx::Registry::create("Section");
    ASSERT_TRUE(section);
    EXPECT_EQ(flx::Registry::getField(flx::Dynamic(section), "lengthInSteps").asInt(), 16);
    EXPECT_TRUE(flx::Registry::getField(flx::Dynamic(section), "mustHitSection").asBool());
    EXPECT_EQ(flx::Registry::getStatic("Section", "COPYCAT").asInt(), 0);
}

}  // namespace
