#pragma once
// Text that types itself, one character (UTF-8 code point) at a time.
//
//   auto t = make<FlxTypeText>(240, 500, 768, "");
//   t->resetText("Hello");            // what will be typed
//   t->start(0.04, true);             // 0.04 s a character, from the first one
//   t->completeCallback = [] { ... }; // once the last character is shown
//   t->text()                         // what has been typed so far, every frame
//
// - Nothing is typed before start(). Each frame adds the characters whose
//   delay has run out (several in a long frame); the final text is shown
//   exactly once typing completes, then completeCallback runs once.
// - Each typed character plays one sound picked at random from `sounds`
//   (forced restart). The display module cannot see the sound module, so a
//   sound is any object with a registered "play" method (FlxSound has one).
// - A delay of 0 or less types the whole text in the next update.
// - skip() while typing shows the whole text and completes at once.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/FlxBasic.hpp"
#include "display/FlxText.hpp"

namespace flx {

class FlxTypeText : public FlxText {
public:
    // `text` is the text to type; the shown text starts empty.
    explicit FlxTypeText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = {},
                         int size = 8, bool embeddedFont = true);

    double delay = 0.05;  // seconds a character
    bool paused = false;  // true holds the typing where it is
    std::vector<Ref<FlxBasic>> sounds;
    std::function<void()> completeCallback;

    // The text that typing leads to.
    const std::string& finalText() const { return finalText_; }
    // A new text to type: the shown text empties and typing stops until the
    // next start().
    void resetText(const std::string& text);
    // Starts (or goes on) typing. A delay sets `delay`; forceRestart empties
    // the shown text and types from the first character; a callback replaces
    // completeCallback.
    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false,
               std::function<void()> callback = nullptr);
    // While typing: the whole text at once, and completion.
    void skip();
    bool typing() const { return typing_; }
    // Characters shown so far (code points).
    int typedLength() const { return static_cast<int>(length_); }

    void update(double elapsed) override;
    void destroy() override;

private:
    void showTyped();
    void complete();
    void playSound();

    std::string finalText_;
    std::vector<std::size_t> cuts_;  // byte offset after each code point of finalText_
    std::size_t length_ = 0;
    double timer_ = 0;
    bool typing_ = false;
};

}  // namespace flx
