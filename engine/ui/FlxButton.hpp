#pragma once
// A clickable sprite with a label: three looks (normal, highlight, pressed)
// and a click callback that fires when the button is released over it.
//
// The hit test uses the camera the button was last drawn with (its own, else
// the one its group draws it to), so a button on a zoomed or scrolled camera
// is clicked where it is seen.
#include <array>
#include <functional>
#include <string>

#include "display/FlxText.hpp"

namespace flx {

class FlxButton : public FlxSprite {
public:
    static constexpr int NORMAL = 0;
    static constexpr int HIGHLIGHT = 1;
    static constexpr int PRESSED = 2;

    explicit FlxButton(double x = 0, double y = 0, const std::string& text = {},
                       std::function<void()> onClick = nullptr);

    int status = NORMAL;
    std::function<void()> onUp;  // the click
    // The label: a text for text buttons, any sprite for sprite buttons.
    Ref<FlxSprite> label;
    // Where the label sits, per status, relative to the button.
    std::array<FlxPoint, 3> labelOffsets;
    std::array<double, 3> labelAlphas{0.8, 1.0, 0.5};
    bool skipButtonUpdate = false;

    FlxText* labelText() const { return dynamic_cast<FlxText*>(label.get()); }
    std::string text() const;
    void setText(const std::string& t);

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    // Reads the mouse: the status and, on a release over the button, the click.
    void updateButton();
    virtual void onClick();
    virtual void placeLabel();
    // The default look at the current size, one frame per status.
    void skinDefault(int w, int h);
    // Loads three pictures (normal, highlight, pressed) as the button's frames.
    void skinFrames(const std::array<Ref<BitmapData>, 3>& states);
    // Text labels fill the button's width, centred, vertically centred.
    void centreTextLabel();

    const FlxCamera* hitCamera() const;
    Ref<FlxCamera> drawnCamera_;
    bool pressedHere_ = false;
};

}  // namespace flx
