#pragma once
// A play state running in a headless game on an in-memory chart: no stage
// file, no content pack needed (characters fall back to no file at all).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FlxGame.hpp"
#include "app/FlxGameServices.hpp"
#include "app/FlxTransitionableState.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxText.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/InputFrontEnd.hpp"
#include "objects/AttachedSprite.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "play/PlayState.hpp"
#include "scripting/JambleLua.hpp"
#include "scripting/ModchartSprite.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/GameTestEnv.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

namespace playtest {

inline flx::Dynamic section(bool mustHit, std::vector<flx::Dynamic> entries) {
    flx::Dynamic notes = flx::Dynamic::array();
    for (auto& e : entries) notes.push(e);
    return flx::Dynamic::record({{"sectionNotes", notes},
                                 {"lengthInSteps", 16},
                                 {"mustHitSection", mustHit},
                                 {"altAnim", false},
                                 {"changeBPM", false},
                                 {"bpm", 100}});
}

inline flx::Dynamic chart(std::vector<flx::Dynamic> sections, double bpm = 100, double speed = 1,
                          const std::string& songName = "Test Song", const std::string& stage = "nostage") {
    flx::Dynamic notes = flx::Dynamic::array();
    for (auto& s : sections) notes.push(s);
    return flx::Dynamic::record({{"song", songName},
                                 {"notes", notes},
                                 {"bpm", bpm},
                                 {"needsVoices", false},
                                 {"speed", speed},
                                 {"player1", "bf"},
                                 {"player2", "dad"},
                                 {"player3", "gf"},
                                 {"stage", stage},
                                 {"validScore", true}});
}

inline flx::Dynamic entry(std::initializer_list<flx::Dynamic> values) {
    return flx::Dynamic::array(values);
}

class PlayStateTest : public GameTestEnv {
protected:
    std::unique_ptr<flx::FlxGameServices> services;
    std::unique_ptr<flx::FlxGame> game;
    PlayState* ps = nullptr;
    flx::Ref<PlayState> heldPs;  // keeps ps alive: tests read it after the game has left it

    void SetUp() override {
        GameTestEnv::SetUp();
        services = std::make_unique<flx::FlxGameServices>(false);
        PlayState::isStoryMode = false;
        PlayState::storyDifficulty = 1;
        PlayState::cpuControlled = false;
        PlayState::practiceMode = false;
        PlayState::seenCutscene = false;
        PlayState::prevCamFollow.reset();
        PlayState::prevCamFollowPos = nullptr;
        ClientPrefs::ghostTapping = true;
        ClientPrefs::downScroll = false;
        ClientPrefs::middleScroll = false;
        ClientPrefs::noteOffset = 0;
        ClientPrefs::plimsy = false;
        Conductor::bpmChangeMap.clear();
    }
    void TearDown() override {
        heldPs = nullptr;
        ps = nullptr;
        game.reset();
        services.reset();
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
        PlayState::SONG = flx::Dynamic();
        PlayState::cpuControlled = false;
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;
        GameTestEnv::TearDown();
    }

    // Builds the play state on the chart and runs its create (no fade).
    void start(const flx::Dynamic& song) {
        PlayState::SONG = song;
        flx::FlxTransitionableState::skipNextTransOut = true;
        game = std::make_unique<flx::FlxGame>(1280, 720,
                                              [] { return flx::Ref<flx::FlxState>(flx::make<PlayState>()); });
        game->step(0);
        ps = dynamic_cast<PlayState*>(flx::FlxG::state());
        heldPs = ps;
        ASSERT_NE(ps, nullptr);
    }

    void step(double seconds = 1.0 / 60) { game->step(seconds); }

    // Runs frames until the song has started (the countdown is over).
    void runCountdown() {
        for (int i = 0; i < 1000 && ps->startingSong; ++i) step();
    }

    // A live player note of a lane at a time, hittable now.
    flx::Ref<Note> liveNote(double time, int lane, bool mustPress = true, bool sustain = false) {
        auto n = flx::make<Note>(time, lane, nullptr, sustain);
        n->mustPress = mustPress;
        n->canBeHit = true;
        ps->notes->add(n);
        return n;
    }

    // One frame of input for the play state's own key step.
    static void press(std::initializer_list<int> down) {
        for (int k : down) flx::FlxG::keys->onKeyDown(k);
        flx::FlxG::inputs->update();
    }
};

}  // namespace playtest

namespace playtest {

// A script host that records what it was sent and answers as told.
class RecordingLua : public JambleLua {
public:
    explicit RecordingLua(PlayState* ps, flx::Dynamic answer = flx::Dynamic(JambleLua::Function_Continue),
                          std::string onlyFor = "")
        : JambleLua(emptyScript(), ps), answer(std::move(answer)), onlyFor(std::move(onlyFor)) {
        lePlayState = ps;
    }
    // An empty script file, so the host loads without a complaint.
    static std::string emptyScript() {
        const auto dir = std::filesystem::path(QUORVEL_BINARY_DIR) / "playstate-test";
        std::filesystem::create_directories(dir);
        const auto file = dir / "empty.lua";
        if (!std::filesystem::exists(file)) std::ofstream(file) << "\n";
        return file.string();
    }
    flx::Dynamic answer;
    std::string onlyFor;  // answer only this event; Function_Continue for the rest
    std::vector<std::string> events;
    std::vector<std::vector<flx::Dynamic>> args;
    std::map<std::string, flx::Dynamic> globals;
    std::vector<std::string>* log = nullptr;  // shared order of calls across hosts
    int stops = 0;

    flx::Dynamic call(const std::string& event, const std::vector<flx::Dynamic>& a) override {
        events.push_back(event);
        args.push_back(a);
        if (log) log->push_back(scriptName + ":" + event);
        if (!onlyFor.empty() && event != onlyFor) return flx::Dynamic(JambleLua::Function_Continue);
        return answer;
    }
    void set(const std::string& variable, const flx::Dynamic& data) override { globals[variable] = data; }
    void stop() override {
        ++stops;
        if (log) log->push_back(scriptName + ":stop");
        JambleLua::stop();
    }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

}  // namespace playtest
