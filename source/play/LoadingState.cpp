/*
 * Prepares the asset folder for the next state and then switches to it. getNextState does the
 * preparation and returns its target unchanged; loadAndSwitchState passes that result to the state
 * switch. Two further helpers look up the current chart's instrumental and vocals.
 */
#include "play/LoadingState.hpp"

#include "chart/StageData.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"

flx::Ref<flx::FlxState> LoadingState::getNextState(flx::Ref<flx::FlxState> target, bool stopMusic) {
    std::string directory = "shared";
    // Copied and then cleared, so a forced folder serves one switch. The next call without a new
    // one uses "shared", as does an empty name.
    const std::optional<std::string> weekDir = StageData::forceNextDirectory;
    StageData::forceNextDirectory.reset();
    if (weekDir && !weekDir->empty()) directory = *weekDir;
    Paths::setCurrentLevel(directory);
    FLX_TRACE("Setting asset folder to " << directory);
    if (stopMusic && flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->stop();
    return target;
}

void LoadingState::loadAndSwitchState(flx::Ref<flx::FlxState> target, bool stopMusic) {
    // The folder is set while the argument is evaluated, so it is in place before the switch is
    // requested.
    MusicBeatState::switchState(getNextState(std::move(target), stopMusic));
}

flx::Dynamic LoadingState::getSongPath() {
    // Needs a loaded chart with a song name; there is no fallback here.
    return Paths::inst(PlayState::SONG.get("song").asString());
}

flx::Dynamic LoadingState::getVocalPath() {
    return Paths::voices(PlayState::SONG.get("song").asString());
}

FLX_CLASS(LoadingState, MusicBeatState) {
    staticField("MIN_TIME", [] { return LoadingState::MIN_TIME; });
    // Scripts pass the state as a Dynamic, so these wrappers convert it to a FlxState first.
    // stopMusic may be left out and is then false.
    staticMethod("getNextState",
                 [](const flx::Dynamic& target, bool stopMusic) {
                     return flx::Dynamic(LoadingState::getNextState(target.as<flx::FlxState>(), stopMusic));
                 },
                 {false});
    staticMethod("loadAndSwitchState",
                 [](const flx::Dynamic& target, bool stopMusic) {
                     LoadingState::loadAndSwitchState(target.as<flx::FlxState>(), stopMusic);
                 },
                 {false});
    staticMethod("getSongPath", &LoadingState::getSongPath);
    staticMethod("getVocalPath", &LoadingState::getVocalPath);
}
