#include <gtest/gtest.h>

#include "assets/AssetPath.hpp"
#include "chart/StageData.hpp"
#include "core/Json.hpp"
#include "core/Registry.hpp"
#include "source/objects/NoteFixture.hpp"

namespace {

using StageDataTest = NoteFixture;

TEST_F(StageDataTest, LoadDirectoryReadsTheStageOfTheChartOrOfItsSong) {
    for (const char* stage :
         {"stage", "tresk", "ghastel", "pollwick", "vorrel", "lannet", "lannetEvil", "treskEvil", "custom"})
        write(std::string("assets/stages/") + stage + ".json",
              std::string(R"({"directory": "dir-)") + stage + "\"}");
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
        StageData::forceNextDirectory.reset();
        StageData::loadDirectory(flx::Json::parse(c.chart));
        EXPECT_EQ(StageData::forceNextDirectory, c.directory) << c.chart;
    }
}

TEST_F(StageDataTest, ModsStageWinsAndAMissingDirectoryIsNull) {
    write("assets/stages/tolm.json", R"({"directory": "packaged", "defaultZoom": 0.9})");
    EXPECT_EQ(StageData::getStageFile("tolm").get("directory").str(), "packaged");
    write("mods/stages/tolm.json", R"({"defaultZoom": 1.1})");
    EXPECT_DOUBLE_EQ(StageData::getStageFile("tolm").get("defaultZoom").asFloat(), 1.1);
    StageData::forceNextDirectory = "old";
    StageData::loadDirectory(flx::Json::parse(R"({"stage": "tolm"})"));
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
}

TEST_F(StageDataTest, MissingOrMalformedStageFilesAreErrorsNamingTheFile) {
    try {
        StageData::getStageFile("nowhere");
        FAIL() << "no error";
    } catch (const flx::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/stages/nowhere.json"), std::string::npos) << e.what();
    }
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
        StageData::forceNextDirectory = "stale";
        EXPECT_NO_THROW(StageData::loadDirectory(flx::Json::parse(chart))) << chart;
        EXPECT_FALSE(StageData::forceNextDirectory.has_value()) << chart;
    }
}

TEST_F(StageDataTest, StageIdsThatLeaveTheStagesFolderAreRefused) {
    write("assets/secret.json", R"({"directory": "stolen"})");
    for (const char* id : {"../secret", "../../assets/secret", "/tmp/x", "a\\..\\secret"})
        EXPECT_THROW(StageData::getStageFile(id), flx::UnsafePathError) << id;
    EXPECT_THROW(StageData::loadDirectory(flx::Json::parse(R"({"stage": "../secret"})")),
                 flx::UnsafePathError);
}

TEST_F(StageDataTest, ReachableByName) {
    write("assets/stages/stage.json", R"({"directory": "by-name"})");
    flx::Registry::getStatic("StageData", "loadDirectory").call({flx::Json::parse(R"({"song": "x"})")});
    EXPECT_EQ(flx::Registry::getStatic("StageData", "forceNextDirectory").str(), "by-name");
    flx::Registry::setStatic("StageData", "forceNextDirectory", flx::Dynamic());
    EXPECT_FALSE(StageData::forceNextDirectory.has_value());
}

}  // namespace
