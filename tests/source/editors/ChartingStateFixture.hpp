#pragma once
// The chart editor opened headless on a small chart: a working folder with
// the chart, two character files and a 60 s instrumental (and vocals) known
// by their data, frames stepped by hand, and the mouse driven in world
// coordinates of the editor's camera.
#include <gtest/gtest.h>

#include <string>

#include "chart/Song.hpp"
#include "core/Json.hpp"
#include "display/FlxCamera.hpp"
#include "editors/ChartingState.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxMouse.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "sound/SoundData.hpp"
#include "source/menus/MenuStatesFixture.hpp"

class ChartingStateFixture : public MenuStatesFixture {
protected:
    void SetUp() override {
        MenuStatesFixture::SetUp();
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        writeFile("assets/characters/bf.json", R"({"healthicon": "bf", "image": "x"})");
        writeFile("assets/characters/dad.json", R"({"healthicon": "dad", "image": "x"})");
        writeFile("assets/stages/stage.json", R"({"directory": "", "defaultZoom": 0.9})");
        writeNoteSkin();
    }

    // The note skin and the event marker under mods/images/, so that drawn
    // notes have their 40 x 40 size and take clicks.
    void writeNoteSkin() const {
        std::string xml = R"(<TextureAtlas imagePath="NOTE_assets.png">)";
        const char* prefixes[] = {"purple0", "blue0", "green0", "red0", "pruple end hold", "blue hold end",
                                  "green hold end", "red hold end", "purple hold piece", "blue hold piece",
                                  "green hold piece", "red hold piece"};
        int i = 0;
        for (const char* p : prefixes) {
            xml += std::string(R"(<SubTexture name=")") + p + R"(0000" x=")" + std::to_string(i * 16) +
                   R"(" y="0" width="16" height="16"/>)";
            ++i;
        }
        writeFile("mods/images/NOTE_assets.xml", xml + "</TextureAtlas>");
        flx::BitmapData::create(i * 16, 16, 0xFF8080FF)->savePng((root / "mods/images/NOTE_assets.png").string());
        flx::BitmapData::create(40, 40, 0xFFFFA040)->savePng((root / "mods/images/eventArrow.png").string());
    }
    void TearDown() override {
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        MenuStatesFixture::TearDown();
    }

    // A track of the song under mods/songs/<song>/, `seconds` long.
    flx::Ref<flx::SoundData> track(const std::string& song, const std::string& name, double seconds = 60) {
        const std::string rel = "mods/songs/" + song + "/" + name + ".ogg";
        writeFile(rel, "");
        auto data = flx::SoundData::fromStereoPcm(
            std::vector<std::int16_t>(std::size_t(44100 * seconds) * 2, 100));
        Paths::customSoundsLoaded[rel] = data;
        return data;
    }

    // A chart of `sections` empty 16-step sections at `bpm`.
    static flx::Dynamic chart(const std::string& name = "Test Song", int sections = 4, double bpm = 150) {
        flx::Dynamic notes = flx::Dynamic::array();
        for (int i = 0; i < sections; ++i)
            notes.push(flx::Dynamic::record({{"sectionNotes", flx::Dynamic::array()},
                                             {"lengthInSteps", 16},
                                             {"typeOfSection", 0},
                                             {"mustHitSection", true},
                                             {"changeBPM", false},
                                             {"bpm", bpm},
                                             {"altAnim", false}}));
        return flx::Dynamic::record({{"song", name},
                                     {"notes", notes},
                                     {"bpm", bpm},
                                     {"needsVoices", true},
                                     {"arrowSkin", ""},
                                     {"splashSkin", ""},
                                     {"player1", "bf"},
                                     {"player2", "dad"},
                                     {"player3", "gf"},
                                     {"stage", "stage"},
                                     {"speed", 1.5},
                                     {"validScore", false}});
    }

    // Opens the editor on the chart (PlayState.SONG) past its fade-in.
    ChartingState* open(const flx::Dynamic& song) {
        PlayState::SONG = song;
        startGame<ChartingState>();
        settle();
        return state<ChartingState>();
    }
    ChartingState* open() {
        track("test-song", "Inst");
        track("test-song", "Voices");
        return open(chart());
    }

    // The mouse over a world point of the editor's camera.
    void mouseTo(double wx, double wy) {
        const flx::FlxCamera* cam = flx::FlxG::cameras->main();
        flx::FlxG::mouse->onMove(int(std::lround(wx - cam->scroll.x)), int(std::lround(wy - cam->scroll.y)));
        step();
    }
    // A left click at a world point, the keys held through it.
    void clickAt(double wx, double wy, std::initializer_list<int> held = {}) {
        for (int k : held) flx::FlxG::keys->onKeyDown(k);
        mouseTo(wx, wy);
        const flx::FlxCamera* cam = flx::FlxG::cameras->main();
        const int sx = int(std::lround(wx - cam->scroll.x)), sy = int(std::lround(wy - cam->scroll.y));
        std::string out;
        flx::FlxG::mouse->onButton(flx::MouseButton::Left, true, sx, sy);
        step();
        out += lastOutput;
        flx::FlxG::mouse->onButton(flx::MouseButton::Left, false, sx, sy);
        step();
        out += lastOutput;
        for (int k : held) flx::FlxG::keys->onKeyUp(k);
        step();
        lastOutput = out + lastOutput;
    }
    // A click on the centre of a grid cell of the shown section: column 0 the
    // events, 1-8 the lanes; row in 40 px cells from the top.
    void clickCell(int column, int row, std::initializer_list<int> held = {}) {
        clickAt(column * 40 + 20, row * 40 + 20, held);
    }

    static flx::Dynamic shownNotes(const ChartingState& s) {
        return s._song.get("notes").at(ChartingState::curSection).get("sectionNotes");
    }
};
