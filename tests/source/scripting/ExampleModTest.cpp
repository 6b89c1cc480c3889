// The example mod under mods/ on the content pack's songs: on the pixel song
// its stage script, the mod's song script, note-type script and event script
// all load and show their effects; another song opens with its dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "chart/Song.hpp"
#include "core/ManifestResources.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "source/play/PlayStateTestFixture.hpp"

using namespace playtest;
namespace fs = std::filesystem;

namespace {

// Runs whole songs with the example mod from a throwaway folder of symlinks. SetUp links the built
// content and the source tree's mods into it, makes it the working directory and only then loads
// the manifest, so relative paths resolve there. Each test then starts a song and steps frames,
// watching the play state from outside for what the scripts did. TearDown restores the working
// directory after the base fixture has finished.
class ExampleModTest : public PlayStateTest {
protected:
    fs::path savedDir;

    void SetUp() override {
        PlayStateTest::SetUp();
        const fs::path build(QUORVEL_BINARY_DIR);
        if (!fs::exists(build / "assets/data/sorrath/sorrath.json"))
            GTEST_SKIP() << "no content pack in " << QUORVEL_BINARY_DIR;
        // A run folder holding the pack and the repository's mods/.
        const fs::path run = build / "example-mod-run";
        // Links from an earlier run must go first, since creating a symlink over an existing name
        // throws. remove_all deletes the links themselves, not the folders they point to.
        fs::remove_all(run);
        fs::create_directories(run);
        for (const char* dir : {"assets", "manifest", "flixel"})
            if (fs::exists(build / dir)) fs::create_directory_symlink(build / dir, run / dir);
        fs::create_directory_symlink(fs::path(QUORVEL_SOURCE_DIR) / "mods", run / "mods");
        savedDir = fs::current_path();
        fs::current_path(run);
        ManifestResources::init();
        ManifestResources::preload();
    }
    void TearDown() override {
        PlayStateTest::TearDown();
        // gtest calls TearDown even when SetUp skipped; savedDir is then still empty and there is
        // no directory to restore.
        if (!savedDir.empty()) fs::current_path(savedDir);
    }
};

TEST_F(ExampleModTest, ScriptsOfTheStageSongNoteTypeAndEventAllAct) {
    PlayState::cpuControlled = true;
    start(Song::loadFromJson("sorrath", std::string("sorrath")));
    std::vector<std::string> scripts;
    for (const auto& lua : ps->luaArray) scripts.push_back(lua->scriptName);
    // Suffix match, so the folder in front of a script's name does not matter. The size test comes
    // first because the unsigned subtraction would wrap for a name shorter than the suffix.
    auto loaded = [&](const std::string& end) {
        return std::any_of(scripts.begin(), scripts.end(), [&](const std::string& s) {
            return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
        });
    };
    EXPECT_TRUE(loaded("stages/lannet.lua"));
    EXPECT_TRUE(loaded("mods/data/sorrath/script.lua"));
    EXPECT_TRUE(loaded("mods/custom_notetypes/Glow Note.lua"));
    EXPECT_TRUE(loaded("mods/custom_events/Zoom Bump.lua"));

    double lowestPlayerAlpha = 1, highestZoom = 0;
    bool heyPlayed = false;
    // Holds the state past a switch to another one, as ps is still read after the loop.
    flx::Ref<PlayState> keep(ps);
    // At most 2400 frames of 1/60 s, 40 s of song, ending early if the song hands over to another
    // state.
    for (int frame = 0; frame < 40 * 60 && flx::FlxG::state() == ps; ++frame) {
        step(1.0 / 60);
        if (ps->boyfriend) {
            // The effects are passing ones, so the extremes over all frames are kept rather than
            // the values at the end.
            lowestPlayerAlpha = std::min<double>(lowestPlayerAlpha, ps->boyfriend->alpha);
            heyPlayed = heyPlayed || ps->boyfriend->animation.name() == "hey";
        }
        if (ps->camGame) highestZoom = std::max(highestZoom, ps->camGame->zoom);
    }
    EXPECT_LT(lowestPlayerAlpha, 0.75) << "no Glow Note made the player glow";
    EXPECT_GT(highestZoom, ps->defaultCamZoom + 0.02) << "no Zoom Bump zoomed the camera";
    EXPECT_TRUE(heyPlayed) << "the song script never cheered";
}

TEST_F(ExampleModTest, TheSongScriptOpensTheDialogueBeforeTheCountdown) {
    start(Song::loadFromJson("wibbo-drall", std::string("wibbo-drall")));
    step();
    // Empty slots cast to null and are skipped, and a box that no longer exists does not count as
    // open.
    auto openBox = [&]() -> DialogueBoxTrelk* {
        for (const auto& m : ps->members)
            if (auto* box = dynamic_cast<DialogueBoxTrelk*>(m.get()); box && box->exists) return box;
        return nullptr;
    };
    ASSERT_NE(openBox(), nullptr) << "no dialogue box";
    EXPECT_FALSE(ps->startedCountdown);
    // Accept through the lines; the box closes and the countdown starts.
    for (int frame = 0; frame < 60 * 30 && !ps->startedCountdown; ++frame) {
        // ENTER goes down on frames 0, 30, 60 and so on and up two frames later, so that each
        // press is a fresh one rather than a held key.
        if (frame % 30 == 0) flx::FlxG::keys->onKeyDown(flx::FlxKey::ENTER);
        if (frame % 30 == 2) flx::FlxG::keys->onKeyUp(flx::FlxKey::ENTER);
        step();
    }
    EXPECT_TRUE(ps->startedCountdown);
}

}  // namespace
