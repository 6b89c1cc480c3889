#pragma once
// A one-line text field. A click on it takes the focus, a press anywhere else
// drops it. While focused it takes the frame's typed text (the platform's text
// input, so layouts and dead keys work) at the caret, and Backspace, Delete,
// Left, Right, Home and End. Every edit raises one "change_input_text";
// setting the text from code raises nothing. Enter is left to the editor.
#include <functional>
#include <vector>

#include "core/Dynamic.hpp"

#include "display/FlxText.hpp"

namespace flx {

class FlxUIInputText : public FlxText {
public:
    static inline const std::string CHANGE_EVENT = "change_input_text";

    explicit FlxUIInputText(double x = 0, double y = 0, double width = 150, const std::string& text = {},
                            int size = 8, FlxColor textColor = 0xFF000000,
                            FlxColor backgroundColor = 0xFFFFFFFF);

    std::string name;
    bool hasFocus = false;
    bool broadcastToFlxUI = true;
    std::vector<Dynamic> params;
    FlxColor backgroundColor;
    // Called after every edit (the stepper's own text listens here).
    std::function<void(const std::string& text)> onChange;

    // In characters (code points), 0..length.
    int caretIndex() const { return caret_; }
    void setCaretIndex(int i);
    int length() const;

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

private:
    void edited();
    const FlxCamera* hitCamera() const;

    int caret_ = 0;
    Ref<FlxCamera> drawnCamera_;
    Ref<FlxSprite> back_, caretSprite_;
};

}  // namespace flx
