/*
 * Types a text by moving length_, a count of code points, along cuts_, the byte offsets where the
 * code points end, and showing finalText_ up to that cut. start() sets typing_, update() turns
 * elapsed time into characters, and both update() and skip() finish through complete(). cuts_ has
 * to be rebuilt whenever finalText_ changes, or the cuts fall in the wrong places.
 */
#include "display/FlxTypeText.hpp"

#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Registry.hpp"

namespace flx {

namespace {

// Byte offset after each code point, so that typing never splits one.
std::vector<std::size_t> codePointEnds(const std::string& s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The first byte gives the length: "aé" is 1 + 2 bytes and yields the ends 1 and 3. A byte
        // that fits no pattern counts as one character, and a sequence cut short ends at the
        // string's size.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        i = std::min(s.size(), i + n);
        out.push_back(i);
    }
    return out;
}

}  // namespace

FlxTypeText::FlxTypeText(double x, double y, double fieldWidth, const std::string& text, int size,
                         bool embeddedFont)
    : FlxText(x, y, fieldWidth, "", size, embeddedFont), finalText_(text), cuts_(codePointEnds(text)) {}

void FlxTypeText::resetText(const std::string& text) {
    finalText_ = text;
    cuts_ = codePointEnds(text);
    length_ = 0;
    timer_ = 0;
    typing_ = false;
    setText("");
}

void FlxTypeText::start(std::optional<double> newDelay, bool forceRestart, std::function<void()> callback) {
    if (newDelay) delay = *newDelay;
    if (callback) completeCallback = std::move(callback);
    if (forceRestart) {
        length_ = 0;
        setText("");
    }
    timer_ = 0;
    typing_ = true;
}

void FlxTypeText::skip() {
    if (!typing_) return;
    // Bypasses the loop in update(), so the skipped characters play no sound.
    length_ = cuts_.size();
    complete();
}

void FlxTypeText::update(double elapsed) {
    if (typing_ && !paused) {
        std::size_t before = length_;
        if (delay <= 0) {
            length_ = cuts_.size();
        } else {
            timer_ += elapsed;
            // The rest in timer_ carries over to the next frame: with a delay of 0.04, a frame of
            // 0.1 types two characters and leaves 0.02.
            while (timer_ >= delay && length_ < cuts_.size()) {
                timer_ -= delay;
                ++length_;
            }
        }
        for (std::size_t i = before; i < length_; ++i) playSound();
        if (length_ != before) showTyped();
        // Holds at once for an empty text, which completes in the first unpaused update after
        // start().
        if (length_ >= cuts_.size()) complete();
    }
    FlxText::update(elapsed);
}

void FlxTypeText::showTyped() {
    setText(length_ == 0 ? std::string() : finalText_.substr(0, cuts_[length_ - 1]));
}

void FlxTypeText::complete() {
    // Cleared before the callback runs, so that a start() inside it is not undone.
    typing_ = false;
    timer_ = 0;
    showTyped();
    // Copied: the callback may start the next text, replacing itself.
    std::function<void()> done = completeCallback;
    if (done) done();
}

void FlxTypeText::playSound() {
    if (sounds.empty()) return;
    const Ref<FlxBasic>& s = FlxG::random.getObject(sounds);
    if (!s) return;
    Dynamic play = Registry::getField(Dynamic(s), "play");
    if (play.isFunction()) play.call({Dynamic(true)});
}

void FlxTypeText::destroy() {
    completeCallback = nullptr;
    sounds.clear();
    typing_ = false;
    FlxText::destroy();
}

FLX_CLASS(FlxTypeText, FlxText) {
    field("delay", &FlxTypeText::delay);
    field("paused", &FlxTypeText::paused);
    field("finalText", &FlxTypeText::finalText);
    method("resetText", &FlxTypeText::resetText);
    // A missing or null first argument keeps the current delay; completeCallback is left as it is.
    method("start", [](FlxTypeText& t, const std::vector<Dynamic>& args) {
        std::optional<double> d;
        if (!args.empty() && !args[0].isNull()) d = args[0].asFloat();
        t.start(d, args.size() > 1 && args[1].asBool());
        return Dynamic();
    });
    method("skip", &FlxTypeText::skip);
    constructor<double, double, double, std::string, int>(
        {Dynamic(0), Dynamic(0), Dynamic(0), Dynamic(""), Dynamic(8)});
}

}  // namespace flx
