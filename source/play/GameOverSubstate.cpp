/*
 * Runs the screen between a death and the retry or the menu. The constructor picks the death
 * character and sound, plays "firstDeath" and leaves the camera still. update then drives
 * everything by the state of that animation and the controls: the camera follow, the loop music,
 * the retry through endBullshit, or the way out to a menu. The character and sound names are
 * static, so they carry over between deaths until resetVariables is called. The play state pointer
 * may be null, and calls to scripts are skipped then.
 */
#include "play/GameOverSubstate.hpp"

#include "assets/AssetPath.hpp"

#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/MusicBeatState.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "objects/Boyfriend.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"

namespace {

using flx::Dynamic;
using flx::FlxG;

// Used both for the starting values and by resetVariables, so the two cannot drift apart.
constexpr const char* DEFAULT_CHARACTER = "bf";
constexpr const char* DEFAULT_DEATH_SOUND = "zrk_loss_sfx";
constexpr const char* DEFAULT_LOOP_MUSIC = "gameOver";
constexpr const char* DEFAULT_END_MUSIC = "gameOverEnd";

flx::FlxCamera* gameCamera() {
    return FlxG::cameras ? FlxG::cameras->main() : nullptr;
}

flx::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

}  // namespace

std::string GameOverSubstate::characterName = DEFAULT_CHARACTER;
std::string GameOverSubstate::deathSoundName = DEFAULT_DEATH_SOUND;
std::string GameOverSubstate::loopSoundName = DEFAULT_LOOP_MUSIC;
std::string GameOverSubstate::endSoundName = DEFAULT_END_MUSIC;

// The constructor itself overwrites characterName and deathSoundName for some players, so without
// this reset one song's choice would show up in the next.
void GameOverSubstate::resetVariables() {
    characterName = DEFAULT_CHARACTER;
    deathSoundName = DEFAULT_DEATH_SOUND;
    loopSoundName = DEFAULT_LOOP_MUSIC;
    endSoundName = DEFAULT_END_MUSIC;
}

GameOverSubstate::GameOverSubstate(double x, double y, double, double, PlayState* state)
    : lePlayState(state ? state : dynamic_cast<PlayState*>(FlxG::state())) {
    if (lePlayState) lePlayState->setOnLuas("inGameOver", Dynamic(true));
    Conductor::songPosition = 0;

    // An absent chart or player1 gives an empty name, which matches neither list below and keeps
    // the names already set.
    const std::string player = PlayState::SONG.isRecord() && PlayState::SONG.get("player1").isString()
                                   ? PlayState::SONG.get("player1").asString()
                                   : std::string();
    // These choices replace whatever the static names held, including a script's values; the loop
    // and end music are left alone.
    if (isOneOf(player, {"vesk", "veskworried", "veskexhausted", "veskbrainwashed", "veskskate"})) {
        characterName = "vesk";
        deathSoundName = "vesk_loss_sfx";
    } else if (isOneOf(player, {"quorvelvsskarnmic", "quorvelgskellor", "quorvelmskellor"})) {
        characterName = "quorvelvsskarnmic";
        deathSoundName = "drisk_loss_sfx";
    }
    // Comes last so that it wins over the lists above. It swaps the character alone: a "vesk"
    // player still gets "vesk_loss_sfx".
    if (ClientPrefs::plimsy) characterName = "plimsy";

    bf = flx::make<Boyfriend>(x, y, characterName);
    add(bf);
    // Taken once, so the camera's goal stays put while the death animation changes frames.
    camFollow = bf->getGraphicMidpoint();

    if (FlxG::sound) FlxG::sound->play(Paths::sound(deathSoundName), 1);
    Conductor::changeBPM(100);

    flx::FlxCamera* cam = gameCamera();
    if (cam) {
        // Dropping the target keeps the camera from following the play state's object until update
        // locks it on again.
        cam->scroll.set(0, 0);
        cam->target = nullptr;
    }
    bf->playAnim("firstDeath");

    camFollowPos = flx::make<flx::FlxObject>(0, 0, 1, 1);
    // Starts at the centre of the view, so the later lock-on begins where the camera already is.
    // With the scroll at 0 and a 1280 x 720 camera that is (640, 360).
    if (cam) camFollowPos->setPosition(cam->scroll.x + cam->width / 2.0, cam->scroll.y + cam->height / 2.0);
    add(camFollowPos);
}

void GameOverSubstate::update(double elapsed) {
    MusicBeatSubstate::update(elapsed);
    if (lePlayState) lePlayState->callOnLuas("onUpdate", {Dynamic(elapsed)});

    if (updateCamera && camFollowPos) {
        // Covers 0.6 of the remaining distance per second, or 1% in a frame of 1/60 s. Without the
        // upper bound, a 2 s stall would give 1.2 and overshoot the character.
        const double lerp = CoolUtil::boundTo(elapsed * 0.6, 0, 1);
        camFollowPos->setPosition(camFollowPos->x + (camFollow.x - camFollowPos->x) * lerp,
                                  camFollowPos->y + (camFollow.y - camFollowPos->y) * lerp);
    }

    Controls* c = controls();
    const bool accept = c && c->get_ACCEPT();
    const bool back = c && c->get_BACK();
    if (accept) endBullshit();
    if (back) {
        if (auto* m = music()) m->stop();
        // These are static and outlive the play state, so leaving for a menu has to clear them.
        PlayState::deathCounter = 0;
        PlayState::seenCutscene = false;
        if (PlayState::isStoryMode)
            MusicBeatState::switchState(MusicBeatState::makeState("StoryMenuState"));
        else
            MusicBeatState::switchState(MusicBeatState::makeState("FreeplayState"));
        // Started after the stop above, so the menu theme replaces the death music.
        if (FlxG::sound) FlxG::sound->playMusic(Paths::music("menu_variation_0"), 1, true);
        // false tells scripts the player left; endBullshit sends true for a retry.
        if (lePlayState) lePlayState->callOnLuas("onGameOverConfirm", {Dynamic(false)});
    }

    // The name check ends this block once endBullshit plays "deathConfirm", so the loop music
    // cannot start over the end sound.
    if (bf && bf->animation.curAnim && bf->animation.name() == "firstDeath") {
        // Holds for as long as frame 12 shows, so follow may be called on several updates in a row
        // with the same arguments.
        if (bf->animation.curAnim->curFrame == 12) {
            if (flx::FlxCamera* cam = gameCamera())
                cam->follow(camFollowPos, flx::FlxCameraFollowStyle::LOCKON, 1);
            updateCamera = true;
        }
        if (bf->animation.finished()) {
            coolStartDeath();
            bf->startedDeath = true;
        }
    }

    // The position moves while music plays and otherwise keeps its last value.
    if (auto* m = music(); m && m->playing()) Conductor::songPosition = m->time();
    if (lePlayState) lePlayState->callOnLuas("onUpdatePost", {Dynamic(elapsed)});
}

void GameOverSubstate::beatHit() {}

void GameOverSubstate::destroy() {
    // The retry delay belongs to this screen: it must not fire over whatever
    // state comes next (destroy also lets go of the callback, which holds us).
    if (retryTimer_) retryTimer_->destroy();
    // Clearing the reference lets destroy run again without touching the timer a second time.
    retryTimer_ = nullptr;
    MusicBeatSubstate::destroy();
}

void GameOverSubstate::coolStartDeath(double volume) {
    // The name is read when the music starts, so a script can still change it during "firstDeath".
    if (FlxG::sound) FlxG::sound->playMusic(Paths::music(loopSoundName), volume, true);
}

void GameOverSubstate::endBullshit() {
    // A second ACCEPT during the delay or the fade would otherwise start another timer and play
    // the end sound again.
    if (isEnding) return;
    isEnding = true;
    if (bf) bf->playAnim("deathConfirm", true);
    if (auto* m = music()) m->stop();
    if (FlxG::sound) FlxG::sound->play(Paths::music(endSoundName), 1);

    // The callbacks hold a reference, so this object can still be asked whether it was destroyed
    // after the screen has closed.
    flx::Ref<GameOverSubstate> self(this);
    retryTimer_ = flx::make<flx::FlxTimer>();
    // 0.7 s of delay and 2 s of fade put the restart about 2.7 s after the key press. Without a
    // camera there is no fade to wait for, and the restart follows the delay directly.
    retryTimer_->start(0.7, [self](flx::FlxTimer*) {
        flx::FlxCamera* cam = gameCamera();
        if (!cam) {
            MusicBeatState::resetState();
            return;
        }
        cam->fade(flx::FlxColors::BLACK, 2, false, [self] {
            // Left for a menu during the fade: nothing to restart.
            if (!self->destroyed()) MusicBeatState::resetState();
        });
    });
    // Scripts hear of the retry at the key press, before the delay and the fade.
    if (lePlayState) lePlayState->callOnLuas("onGameOverConfirm", {Dynamic(true)});
}

FLX_CLASS(GameOverSubstate, MusicBeatSubstate) {
    field("bf", &GameOverSubstate::bf);
    field("camFollow", &GameOverSubstate::camFollow);
    field("camFollowPos", &GameOverSubstate::camFollowPos);
    field("updateCamera", &GameOverSubstate::updateCamera);
    field("stageSuffix", &GameOverSubstate::stageSuffix);
    // A getter without a setter: scripts can read the play state but not replace it.
    field("lePlayState",
          [](const GameOverSubstate& g) { return Dynamic(static_cast<flx::Object*>(g.lePlayState)); });
    field("isEnding", &GameOverSubstate::isEnding);
    staticField("characterName", &GameOverSubstate::characterName);
    // Sound names become paths: a name that would leave the sound folders is
    // refused here, before any path is built from it.
    auto soundName = [](std::string* target) {
        return [target](const std::string& name) {
            flx::AssetPath::check(name);
            *target = name;
        };
    };
    staticField(
        "deathSoundName", [] { return GameOverSubstate::deathSoundName; },
        soundName(&GameOverSubstate::deathSoundName));
    staticField(
        "loopSoundName", [] { return GameOverSubstate::loopSoundName; },
        soundName(&GameOverSubstate::loopSoundName));
    staticField(
        "endSoundName", [] { return GameOverSubstate::endSoundName; },
        soundName(&GameOverSubstate::endSoundName));
    scriptWritable({"characterName", "deathSoundName", "loopSoundName", "endSoundName"});
    staticMethod("resetVariables", &GameOverSubstate::resetVariables);
    method("coolStartDeath", &GameOverSubstate::coolStartDeath, {Dynamic(1)});
    method("endBullshit", &GameOverSubstate::endBullshit);
    method("beatHit", &GameOverSubstate::beatHit);
    // Takes four numbers and no play state, so an overlay built through the registry falls back to
    // the current state.
    constructor<double, double, double, double>();
}
