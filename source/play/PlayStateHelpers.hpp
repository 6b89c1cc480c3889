/*
 * Null-tolerant shortcuts over the play state's globals. Chart values come from PlayState::SONG,
 * and songName, songSpeed and roundedSpeed build on one another to read them. Script answers pass
 * through answerValue, which isStop compares with the stop code. The pointer helpers return null
 * while their owner is missing, so callers test the result before using it.
 */
#pragma once
// Small helpers shared by the play state's files.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "chart/ChartNoteEntry.hpp"
#include "core/Dynamic.hpp"
#include "core/FlxG.hpp"
#include "core/PlayerSettings.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"
#include "objects/Note.hpp"
#include "play/PlayState.hpp"
#include "scripting/JambleLua.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace PlayStateHelpers {

inline const char* const SING_ANIMS[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};

inline std::string animName(const flx::FlxSprite* s) {
    return s ? s->animation.name() : std::string();
}
inline bool hasAnim(const flx::FlxSprite* s) {
    return s && s->animation.curAnim != nullptr;
}

// The chart's text value, "" when absent.
inline std::string songText(const char* key) {
    flx::Dynamic v = PlayState::SONG.get(key);
    return v.isNull() ? std::string() : v.asString();
}
inline std::string songName() {
    return songText("song");
}
inline double songSpeed() {
    return PlayState::SONG.get("speed").asFloat();
}
inline double roundedSpeed() {
    return ChartNoteEntry::roundedSpeed(songSpeed());
}

// Leading decimal (or 0x hex) integer of a text; 0 when none leads.
inline int parseIntLoose(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    // The base is chosen by hand so that a leading zero is not read as octal: "010" gives 10,
    // "0x10" gives 16 and "12px" gives 12.
    long v = std::strtol(p, &end, (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? 16 : 10);
    if (end == p) return 0;
    return static_cast<int>(v);
}

// The numeric value of a script answer; nullopt for an absent answer.
inline std::optional<double> answerValue(const flx::Dynamic& v) {
    switch (v.type()) {
        case flx::Dynamic::Type::Null:
            return std::nullopt;
        case flx::Dynamic::Type::Bool:
            return v.asBool() ? 1.0 : 0.0;
        case flx::Dynamic::Type::Int:
        case flx::Dynamic::Type::Float:
            return v.asFloat();
        case flx::Dynamic::Type::String: {
            const char* p = v.str().c_str();
            char* end = nullptr;
            double d = std::strtod(p, &end);
            // Text without a leading number counts as 0, not as an absent answer.
            return end == p ? 0.0 : d;
        }
        default:
            return 0.0;
    }
}
// An absent answer never stops anything. A text or bool whose number equals the stop code counts
// as a stop too.
inline bool isStop(const flx::Dynamic& v) {
    auto n = answerValue(v);
    return n && *n == JambleLua::Function_Stop;
}

// Destroy comes last, after the group has let go of the note. The callers hold their own Ref,
// which keeps the object alive between these steps.
inline void removeNote(flx::FlxTypedGroup<Note>* group, const flx::Ref<Note>& note) {
    if (!note) return;
    note->kill();
    if (group) group->remove(note, true);
    note->destroy();
}

inline Controls* player1Controls() {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

inline flx::FlxSound* music() {
    return flx::FlxG::sound ? flx::FlxG::sound->music.get() : nullptr;
}

}  // namespace PlayStateHelpers
