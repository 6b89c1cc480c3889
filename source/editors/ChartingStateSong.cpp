// The chart editor's clock and audio: section start times, the step of the
// music, section turns, rewinds, the heads above the grid and the two tracks.
#include <cmath>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "editors/ChartingState.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "sound/SoundFrontEnd.hpp"

using flx::Dynamic;

// Adds up the sections before the shown one, or before the one `ahead` places further on. Each
// counts as four beats whatever its lengthInSteps. At 120 BPM a beat is 500 ms and a section 2000
// ms, so section 3 starts at 6000. Section 0 starts at 0.
double ChartingState::sectionStartTime(int ahead) const {
    double daBPM = _song.get("bpm").asFloat();
    double daPos = 0;
    for (int i = 0; i < curSection + ahead; ++i) {
        const Dynamic s = section(i);
        // A change counts from the section that carries it, so it is applied before that section's
        // length is added.
        if (s.get("changeBPM").asBool()) daBPM = s.get("bpm").asFloat();
        daPos += 4 * (60000 / daBPM);
    }
    return daPos;
}

int ChartingState::recalculateSteps(double extraMs) {
    BpmChangeEvent lastChange{0, 0, 0};
    const double time = music() ? music()->time() : 0;
    // The whole map is walked and the last change already passed wins, which relies on the map
    // being in time order. Before the first change the zero entry stands, and steps count from the
    // start of the song.
    for (const BpmChangeEvent& change : Conductor::bpmChangeMap)
        if (time > change.songTime) lastChange = change;
    // Steps since the change are added to the step it began on. With a change at step 64 and 8000
    // ms, a time of 8600 and 125 ms per step, 600 / 125 is 4.8, giving step 68.
    curStep = lastChange.stepTime +
              int(std::floor((time - lastChange.songTime + extraMs) / Conductor::stepCrochet));
    // Dividing by 4.0 and rounding down keeps negative steps in order: step -1 is beat -1, where
    // integer division would give 0.
    curBeat = int(std::floor(curStep / 4.0));
    return curStep;
}

// Moves the editor to a section and, if asked, the audio with it. An index out of range starts
// over with the default arguments; since an empty list is given a section first, that second call
// has one to land on.
void ChartingState::changeSection(int sec, bool updateMusic) {
    FLX_TRACE("changing section" << sec);
    const int count = _song.get("notes").size();
    if (sec >= 0 && sec < count) {
        curSection = sec;
        if (updateMusic) {
            if (flx::FlxSound* m = music()) {
                m->pause();
                m->setTime(sectionStartTime());
                if (vocals) {
                    vocals->pause();
                    // The vocals take the time read back from the music, not the computed one, so
                    // both tracks stand at the same place.
                    vocals->setTime(m->time());
                }
            }
            updateCurStep();
        }
        updateGrid();
        updateSectionUI();
    } else {
        // An empty list has no section 0 to fall back on: give it one.
        if (count == 0) addSection();
        changeSection();
    }
    // Set from the music once it has been moved, so the clock agrees with the track; without music
    // it is 0.
    Conductor::songPosition = music() ? music()->time() : 0;
    updateWaveform();
}

// Rewinds to the start of the shown section or, with songBeginning, to the start of the song. The
// audio stays paused afterwards.
void ChartingState::resetSection(bool songBeginning) {
    if (flx::FlxSound* m = music()) {
        m->pause();
        m->setTime(sectionStartTime());
        if (songBeginning) {
            m->setTime(0);
            curSection = 0;
        }
        if (vocals) {
            vocals->pause();
            vocals->setTime(m->time());
        }
    } else if (songBeginning) {
        // Without music there is nothing to rewind, but the section still has to go back to the
        // first.
        curSection = 0;
    }
    updateCurStep();
    updateGrid();
    updateSectionUI();
    updateWaveform();
}

void ChartingState::updateHeads() {
    if (!leftIcon || !rightIcon) return;
    const std::string healthIconP1 = loadHealthIconFromCharacter(_song.get("player1").asString());
    const std::string healthIconP2 = loadHealthIconFromCharacter(_song.get("player2").asString());
    // The left icon shows whoever owns the section's first four lanes: player1 in a must-hit
    // section, player2 otherwise. This is why a change of that flag needs the heads refreshed.
    if (section(curSection).get("mustHitSection").asBool()) {
        leftIcon->changeIcon(healthIconP1);
        rightIcon->changeIcon(healthIconP2);
    } else {
        leftIcon->changeIcon(healthIconP2);
        rightIcon->changeIcon(healthIconP1);
    }
}

std::string ChartingState::loadHealthIconFromCharacter(const std::string& character) const {
    // The id comes from the chart: it names a file only through the path
    // builder, and an id that would leave characters/ reads the default one.
    auto characterFile = [](const std::string& id) -> std::string {
        const std::string file = id + ".json";
        // Checked before the name is joined to a folder; a refused id returns an empty path, just
        // like a missing file. The mods folder is tried first, so its file wins over the packaged
        // one.
        if (!flx::AssetPath::isSafe(file)) return {};
        for (const char* base : {"mods/characters", "assets/characters"}) {
            const std::string path = flx::AssetPath::join(base, file);
            if (flx::FileSystem::isFile(path)) return path;
        }
        return {};
    };
    std::string path = characterFile(character);
    // Refused and missing ids both end at the default character, but only a refused one is traced.
    if (path.empty()) {
        if (!flx::AssetPath::isSafe(character + ".json"))
            FLX_TRACE("Character id refused: \"" << character << "\"");
        path = characterFile(Character::DEFAULT_CHARACTER);
    }
    if (!path.empty()) {
        if (const auto text = flx::FileSystem::getContent(path)) {
            // A file that does not parse is traced and ends at the fallback icon, so a broken
            // character file does not stop the heads from updating.
            try {
                const Dynamic icon = flx::Json::parse(*text, path).get("healthicon");
                if (!icon.isNull()) return icon.asString();
            } catch (const flx::JsonError& e) {
                FLX_TRACE(e.what());
            }
        }
    }
    // No readable file names an icon: the icon's own fallback face.
    return "face";
}

void ChartingState::generateSong() {
    if (!flx::FlxG::sound) return;
    try {
        // Starts at volume 0.6 without looping, so reaching the end triggers onComplete.
        flx::FlxG::sound->playMusic(Paths::inst(currentSongName), 0.6, false);
    } catch (const flx::UnsafePathError& e) {
        notice(std::string("No instrumental for this song name: ") + e.what());
        flx::FlxG::sound->playMusic(Dynamic(), 0.6, false);
    }
    flx::FlxSound* m = music();
    if (!m) return;
    if (!m->data()) notice("The instrumental of \"" + currentSongName + "\" could not be loaded");
    // The widgets may not exist yet when the song is first loaded. Mute is applied after the
    // volume, so it wins whatever the stepper says.
    if (instVolume) m->setVolume(instVolume->value());
    if (check_mute_inst && check_mute_inst->checked()) m->setVolume(0);
    // The lambda compares this pointer with the active state before using it, so it is not
    // followed once another state is active.
    flx::FlxState* self = this;
    m->onComplete = [self] {
        // The music outlives the editor; only the editor that set this answers.
        if (flx::FlxG::state() == self) static_cast<ChartingState*>(self)->onInstrumentalComplete();
    };
}

void ChartingState::loadSong() {
    if (flx::FlxSound* m = music()) m->stop();
    // A new sound object each time; when no vocals are found it stays empty but not null.
    vocals = flx::make<flx::FlxSound>();
    Dynamic file;
    try {
        file = Paths::voices(currentSongName);
    } catch (const flx::UnsafePathError& e) {
        FLX_TRACE(e.what());
    }
    // The lookup may return decoded sound data or an asset id, and an id counts only if the asset
    // exists.
    const bool found = file.is<flx::SoundData>() || (file.isString() && flx::Assets::exists(file.str()));
    // A file that is there but does not decode is said, not silently skipped.
    const std::string modFile = currentSongName + "/Voices.ogg";
    const bool brokenMod = !file.is<flx::SoundData>() && flx::AssetPath::isSafe(modFile) &&
                           flx::FileSystem::isFile(flx::AssetPath::join("mods/songs", modFile));
    if (found) {
        vocals->loadEmbedded(file, false);
        if (flx::FlxG::sound) flx::FlxG::sound->list->add(vocals);
    }
    if ((found || brokenMod) && !vocals->data())
        notice("The vocals of \"" + currentSongName + "\" could not be loaded");
    // generateSong starts playback, so the music is paused and moved to the shown section only
    // after it.
    generateSong();
    if (flx::FlxSound* m = music()) {
        m->pause();
        Conductor::songPosition = sectionStartTime();
        m->setTime(Conductor::songPosition);
    }
}

void ChartingState::onInstrumentalComplete() {
    // The finished track is started afresh, which also sets onComplete again, and is then paused
    // at once.
    generateSong();
    if (flx::FlxSound* m = music()) m->pause();
    Conductor::songPosition = 0;
    if (vocals) {
        vocals->play();
        vocals->pause();
        vocals->setTime(0);
    }
    // The audio has already been rewound above, so changeSection is told to leave it alone.
    changeSection(0, false);
    curSection = 0;
    updateGrid();
    updateSectionUI();
}
