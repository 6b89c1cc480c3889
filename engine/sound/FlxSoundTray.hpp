#pragma once
// The small volume overlay at the top of the screen: shown for a moment whenever the
// volume keys are used, then slides away.
namespace flx {

class FlxSoundTray {
public:
    static constexpr int BARS = 10;
    static constexpr double WIDTH = 160;
    static constexpr double HEIGHT = 60;
    static constexpr double SHOW_SECONDS = 1;

    bool visible = false;
    bool active = false;
    double y = -HEIGHT;  // top edge in game pixels; slides up to -HEIGHT when hiding
    int litBars = 0;     // the volume in tenths, 0 when muted

    // Shows the tray at the current volume (`up`: the volume went up, for whoever wants
    // to tell the two apart, such as a beep).
    void show(bool up, double volume, bool muted);
    void update(double elapsed);
    // Draws through FlxG::renderer (nothing without one, or while hidden).
    void draw() const;

    bool lastChangeUp() const { return up_; }

private:
    double timer_ = 0;
    bool up_ = false;
};

}  // namespace flx
