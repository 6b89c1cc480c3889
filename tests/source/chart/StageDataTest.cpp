/*
 * Checks how a stage file is found, cleaned and turned into the folder for the next song.
 * loadDirectory takes the stage id from the chart, or from its song name when the chart has none,
 * and stores that stage's directory in the static StageData::forceNextDirectory, where an empty
 * value means the shared folder. getStageFile looks in mods before assets, traces and repairs bad
 * values, and throws when the file is missing or does not parse. loadDirectory turns those two
 * errors into an empty value but lets a refused path through. The static outlives each test, so
 * tests put a marker in it or reset it before they look.
 */
#include <gtest/gtest.h>

#include "assets/AssetPath.hpp"
#include "chart/StageData.hpp"
#include "core/Json.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

using StageDataTest = NoteFixture;

TEST_F(StageDataTest, LoadDirectoryReadsTheStageOfTheChartOrOfItsSong) {
    // Each file's directory carries its own stage name, so the stored value tells which stage was
    // picked.
    for (const char* stage :
         {"stage", "tresk", "ghastel", "pollwick", "vorrel", "lannet", "lannetEvil", "treskEvil", "custom"})
        write(std::string("assets/stages/") + stage + ".json",
              std::string(R"({"directory": "dir-)") + stage + "\"}");
    // Song names match whatever their capitals or spaces: "Drusk Pallow" finds vorrel. A song
    // outside the table, or no song at all, gives "stage". An explicit stage beats the table, so
    // "Brindo" with "custom" gives dir-custom and not dir-tresk.
    struct Case {
        const char* chart;
        const char* directory;
    } cases[] = {
        {R"({"song": "Brindo"})", "dir-tresk"},
        {R"({"song": "tashpol"})", "dir-tresk"},
        {R"({"song": "Wraskel"})", "dir-ghastel"},
        {R"({"song": "Pollwick Nice"})", "dir-pollwick"},
        {R"({"song": "quimble"})", "dir-pollwick"},
        {R"({"song": "Drusk Pallow"})", "dir-vorrel"},
        {R"({"song": "plenko"})", "dir-lannet"},
        {R"({"song": "spindrel"})", "dir-lannetEvil"},
        {R"({"song": "brell-gavrosk"})", "dir-treskEvil"},
        {R"({"song": "zell-ka-prond"})", "dir-stage"},
        {R"({"song": "Brindo", "stage": "custom"})", "dir-custom"},
        {R"({})", "dir-stage"},
    };
    for (const auto& c : cases) {
        // Neighbouring cases expect the same folder, such as the first two with dir-tresk, so
        // without the reset a call that stored nothing would still pass.
        StageData::forceNextDirectory.reset();
        StageData::loadDirectory(flx::Json::parse(c.chart));
        EXPECT_EQ(StageData::forceNextDirectory, c.directory) << c.chart;
    }
}

TEST_F(StageDataTest, ModsStageWinsAndAMissingDirectoryIsNull) {
    write("assets/stages/tolm.json", R"({"directory": "packaged", "defaultZoom": 0.9})");
    EXPECT_EQ(StageData::getStageFile("tolm").get("directory").str(), "packaged");
    // The mods file replaces the packaged one as a whole; the two are not merged. It has no
    // directory, so the load below must give an empty value and not "packaged".
    write("mods/stages/tolm.json", R"({"defaultZoom": 1.1})");
    EXPECT_DOUBLE_EQ(StageData::getStageFile("tolm").get("defaultZoom").asFloat(), 1.1);
    StageData::forceNextDirectory = "old";
    StageData::loadDirectory(flx::Json::parse(R"({"stage": "tolm"})"));
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
}

// getStageFile reports both failures to its caller, a missing file as AssetError and bad text as
// JsonError, each with the path in it.
TEST_F(StageDataTest, MissingOrMalformedStageFilesAreErrorsNamingTheFile) {
    try {
        StageData::getStageFile("nowhere");
        FAIL() << "no error";
    } catch (const flx::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/stages/nowhere.json"), std::string::npos) << e.what();
    }
    // The doubled comma is on the second line of the file, which is the line the error must give.
    write("mods/stages/broken.json", "{\n  \"directory\": \"x\",,\n}");
    try {
        StageData::getStageFile("broken");
        FAIL() << "no error";
    } catch (const flx::JsonError& e) {
        EXPECT_EQ(e.source(), "mods/stages/broken.json");
        EXPECT_EQ(e.line(), 2);
    }
    // A chart whose stage file is missing or broken still loads, from the shared folder.
    for (const char* chart : {R"({"stage": "nowhere"})", R"({"stage": "broken"})"}) {
        // The marker shows that a failed lookup clears the folder; if it were merely left alone,
        // the song would load from the previous song's folder.
        StageData::forceNextDirectory = "stale";
        EXPECT_NO_THROW(StageData::loadDirectory(flx::Json::parse(chart))) << chart;
        EXPECT_FALSE(StageData::forceNextDirectory.has_value()) << chart;
    }
}

TEST_F(StageDataTest, StageIdsThatLeaveTheStagesFolderAreRefused) {
    // From assets/stages, "../secret" leads to this existing file, so a lookup that followed the
    // id would return "stolen" instead of failing.
    write("assets/secret.json", R"({"directory": "stolen"})");
    for (const char* id : {"../secret", "../../assets/secret", "/tmp/x", "a\\..\\secret"})
        EXPECT_THROW(StageData::getStageFile(id), flx::UnsafePathError) << id;
    // Unlike a missing or malformed stage, a refused id is not swallowed: the error passes through
    // loadDirectory to whoever loads the chart.
    EXPECT_THROW(StageData::loadDirectory(flx::Json::parse(R"({"stage": "../secret"})")),
                 flx::UnsafePathError);
}

// The trace sink is handed a free function with no captures, so the lines go into a static list
// that both the sink and the test can reach.
std::vector<std::string>& stageTrace() {
    static std::vector<std::string> lines;
    return lines;
}
void captureStageTrace(const std::string& line) {
    stageTrace().push_back(line);
}

// Broken stage files: each value is traced with the file and the field and
// left to its reader's default; the positions that are fine stay.
TEST_F(StageDataTest, BrokenValuesAreTracedWithTheirFieldAndFallBack) {
    // A bad value is dropped from the record, not replaced, so "defaultZoom" is absent from the
    // expected text. Positions are finer grained: in hugepos only the bad coordinate becomes 0,
    // giving [0,2] and [3,0], whereas the text "left" loses the whole position. A missing
    // girlfriend is traced but not filled in, and a top-level list gives an empty record.
    struct Case {
        const char* name;
        const char* text;
        const char* field;  // named in the trace
        const char* expect;  // the checked record, as JSON
    } cases[] = {
        {"wrongzoom", R"({"defaultZoom": "big", "boyfriend": [1, 2], "girlfriend": [3, 4], "opponent": [5, 6]})",
         "\"defaultZoom\" is a text",
         R"({"boyfriend":[1,2],"girlfriend":[3,4],"opponent":[5,6]})"},
        {"zerozoom", R"({"defaultZoom": 0, "boyfriend": [1, 2], "girlfriend": [3, 4], "opponent": [5, 6]})",
         "\"defaultZoom\" is out of range", R"({"boyfriend":[1,2],"girlfriend":[3,4],"opponent":[5,6]})"},
        {"nopixel", R"({"isPixelStage": "yes", "boyfriend": [1, 2], "girlfriend": [3, 4], "opponent": [5, 6]})",
         "\"isPixelStage\" is a text", R"({"boyfriend":[1,2],"girlfriend":[3,4],"opponent":[5,6]})"},
        {"nogf", R"({"boyfriend": [1, 2], "opponent": [5, 6]})", "\"girlfriend\" is missing",
         R"({"boyfriend":[1,2],"opponent":[5,6]})"},
        {"textpos", R"({"boyfriend": "left", "girlfriend": [3, 4], "opponent": [5, 6]})",
         "\"boyfriend\" is a text, not [x, y]", R"({"girlfriend":[3,4],"opponent":[5,6]})"},
        {"hugepos", R"({"boyfriend": [1e308, 2], "girlfriend": [3, null], "opponent": [5, 6]})",
         "\"boyfriend[0]\" is out of range", R"({"boyfriend":[0,2],"girlfriend":[3,0],"opponent":[5,6]})"},
        {"unsafedir", R"({"directory": "../../etc", "boyfriend": [1, 2], "girlfriend": [3, 4], "opponent": [5, 6]})",
         "\"directory\" is refused", R"({"boyfriend":[1,2],"girlfriend":[3,4],"opponent":[5,6]})"},
        {"numberdir", R"({"directory": 7, "boyfriend": [1, 2], "girlfriend": [3, 4], "opponent": [5, 6]})",
         "\"directory\" is a number", R"({"boyfriend":[1,2],"girlfriend":[3,4],"opponent":[5,6]})"},
        {"list", R"([1, 2, 3])", "holds an object, not a list", R"({})"},
    };
    flx::setTraceSink(captureStageTrace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the failure message below to lines of this case, since it prints the first one
        // collected.
        stageTrace().clear();
        write(std::string("mods/stages/") + c.name + ".json", c.text);
        const StageSpec stage = StageData::getStageFile(c.name);
        // Compared as compact text, so the order of the keys and the way numbers are written must
        // match too.
        EXPECT_EQ(flx::Json::stringify(stage), c.expect);
        bool named = false;
        // The path and the field must appear in the same trace line; finding them in two separate
        // lines does not count.
        for (const std::string& l : stageTrace())
            named = named || (l.find(std::string("mods/stages/") + c.name + ".json") != std::string::npos &&
                              l.find(c.field) != std::string::npos);
        EXPECT_TRUE(named) << (stageTrace().empty() ? "no trace" : stageTrace().front());
    }
    // A truncated file is the parser's error, naming the file; the song still
    // finds its folder (the shared one).
    write("mods/stages/cut.json", R"({"directory": "week1", "boyfri)");
    // Truncation differs from a bad value: nothing can be kept, not even the complete "directory"
    // before the break.
    EXPECT_THROW(StageData::getStageFile("cut"), flx::JsonError);
    StageData::forceNextDirectory = "stale";
    StageData::loadDirectory(flx::Json::parse(R"({"stage": "cut"})"));
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
    // An unsafe folder never reaches the way into song play.
    StageData::loadDirectory(flx::Json::parse(R"({"stage": "unsafedir"})"));
    // Uses the unsafedir file written by the loop above. Its directory was dropped from the
    // checked record, so loadDirectory finds none to store.
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
    // The sink is not tied to this test's scope, so the capture has to be ended by hand.
    flx::setTraceSink(nullptr);
}

TEST_F(StageDataTest, ReachableByName) {
    write("assets/stages/stage.json", R"({"directory": "by-name"})");
    // Song "x" is not in the table, so this reads stage.json.
    flx::Registry::getStatic("StageData", "loadDirectory").call({flx::Json::parse(R"({"song": "x"})")});
    EXPECT_EQ(flx::Registry::getStatic("StageData", "forceNextDirectory").str(), "by-name");
    // Writing a null Dynamic by name must empty the optional, not store some text for null.
    flx::Registry::setStatic("StageData", "forceNextDirectory", flx::Dynamic());
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
}

}  // namespace
