#pragma once
// The note colours page: per lane a preview arrow and its hue, saturation and
// brightness shifts (ClientPrefs::arrowHSV), edited in place and shown at once
// through the arrow's ColorSwap.
#include <vector>

#include "core/MusicBeatSubstate.hpp"
#include "display/FlxGroup.hpp"
#include "display/FlxSprite.hpp"
#include "objects/Alphabet.hpp"
#include "objects/ColorSwap.hpp"

class NotesSubstate : public MusicBeatSubstate {
public:
    // Kept between openings.
    static int curSelected;   // lane 0..3
    static int typeSelected;  // 0 hue, 1 saturation, 2 brightness

    // Entry 3 * lane + type.
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpNumbers;
    flx::Ref<flx::FlxTypedGroup<flx::FlxSprite>> grpNotes;
    std::vector<flx::Ref<ColorSwap>> shaderArray;
    double curValue = 0;  // unrounded: a held direction adds fractions
    double holdTime = 0;
    flx::Ref<Alphabet> hsvText;
    int nextAccept = 5;
    int posX = 250;
    bool changingNote = false;
    std::vector<double> hsvTextOffsets{240, 90};

    NotesSubstate();

    void changeSelection(int change = 0);
    void changeType(int change = 0);
    void updateValue(double change = 0);
    void resetValue(int selected, int type);

    void update(double elapsed) override;
    void destroy() override;

    // The largest shift each value may take (hue degrees, percent, percent).
    static int bound(int type) { return type == 0 ? 180 : 100; }

private:
    void setShift(int lane, int type, double value);
    void updateNumberAlphas();
};
