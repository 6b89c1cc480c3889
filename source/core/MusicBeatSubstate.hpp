#pragma once
// The base of the overlays: follows the song clock by its own step rule (the
// last change strictly before the position, no note offset).
#include "app/FlxSubState.hpp"
#include "core/Controls.hpp"

class MusicBeatSubstate : public flx::FlxSubState {
public:
    MusicBeatSubstate();

    double lastBeat = 0;
    double lastStep = 0;
    int curStep = 0;
    int curBeat = 0;

    Controls* get_controls() const;
    Controls* controls() const { return get_controls(); }

    void update(double elapsed) override;
    void updateCurStep();
    void stepHit();
    virtual void beatHit();

    static int stepAt(double songPosition);
};
