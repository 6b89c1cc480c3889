#pragma once
// The game-over screen, opened over the play state that died: the player
// rebuilt as its death character plays "firstDeath" with the death sound, the
// camera locks on to it at frame 12, the loop music follows, and the player
// retries (ACCEPT: "deathConfirm", the end sound, a fade, the song rebuilt) or
// leaves for the story or free-play menu (BACK). Scripts keep getting their
// frame events through the play state while it is open.
#include <string>

#include "core/FlxPoint.hpp"
#include "core/MusicBeatSubstate.hpp"

namespace flx {
class FlxObject;
class FlxTimer;
}  // namespace flx
class Boyfriend;
class PlayState;

class GameOverSubstate : public MusicBeatSubstate {
public:
    flx::Ref<Boyfriend> bf;
    flx::FlxPoint camFollow;                // the death character's graphic midpoint
    flx::Ref<flx::FlxObject> camFollowPos;  // 1 x 1; the game camera locks on to it
    bool updateCamera = false;
    std::string stageSuffix;
    // The play state that died; it owns this overlay, so it outlives it.
    PlayState* lePlayState = nullptr;
    bool isEnding = false;

    // The death character's file and its sounds; the play state's set-up puts
    // them back to their defaults before the song's scripts load.
    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;
    static void resetVariables();

    // x, y place the death character; camX and camY are not used. `state` is
    // the play state that died; null takes the current state when it is one.
    GameOverSubstate(double x, double y, double camX, double camY, PlayState* state = nullptr);

    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;

    // The loop music, as the framework's music.
    void coolStartDeath(double volume = 1);
    // The retry; only the first call does anything.
    void endBullshit();

private:
    flx::Ref<flx::FlxTimer> retryTimer_;
};
