/*
 * Checks pasting and typing in the editors' text inputs. A test queues key and text events on
 * FlxG::keys, step() runs the frame, and EditorTypingGuard::run then finds the focused input among
 * the watched ones, pastes into it and reports the new text to the editor. While an input has the
 * focus, the guard also empties the volume keys. It has to run after step(), because it works on
 * text the input has already taken in.
 */
#include "editors/ClipboardAdd.hpp"

#include "input/FlxKey.hpp"
#include "menus/TitleState.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "source/editors/EditorUiTestEnv.hpp"

using namespace flx;

namespace {

class TypingTest : public EditorUiTestEnv {
protected:
    void SetUp() override {
        EditorUiTestEnv::SetUp();
        savedClipboard_ = editorClipboardText;
        sound_ = std::make_unique<SoundFrontEnd>();
        FlxG::sound = sound_.get();
    }
    // The global pointer is cleared before the object it points to is destroyed. The clipboard
    // reader is global too and is put back, or later tests would read this one's text.
    void TearDown() override {
        FlxG::sound = nullptr;
        sound_.reset();
        editorClipboardText = savedClipboard_;
        EditorUiTestEnv::TearDown();
    }
    void clipboard(std::optional<std::string> text) {
        editorClipboardText = [text] { return text; };
    }

private:
    std::function<std::optional<std::string>()> savedClipboard_;
    std::unique_ptr<SoundFrontEnd> sound_;
};

// Keeps each event as name:text:parameter count, so one string comparison covers all three.
class Editor : public FlxUIState {
public:
    std::vector<std::string> got;
    void getEvent(const std::string& name, FlxBasic* sender, const Dynamic&,
                  const std::vector<Dynamic>& params) override {
        auto* in = dynamic_cast<FlxUIInputText*>(sender);
        got.push_back(name + ":" + (in ? in->text() : "?") + ":" + std::to_string(params.size()));
    }
};

TEST_F(TypingTest, ClipboardAddDropsATrailingVAndTheLineFeeds) {
    struct Case {
        const char* prefix;
        std::optional<std::string> clip;
        const char* out;
    };
    // A v at the end is dropped in either case, even when the clipboard has nothing; without one
    // the text is just appended. Of \r\n only the \n goes.
    const Case cases[] = {
        {"songV", "name", "songname"},  {"songv", "name", "songname"}, {"song", "name", "songname"},
        {"", "two\nlines", "twolines"}, {"", "cr\r\nlf", "cr\rlf"},    {"v", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        clipboard(c.clip);
        EXPECT_EQ(ClipboardAdd(c.prefix), c.out) << c.prefix;
    }
}

TEST_F(TypingTest, CtrlVPastesOverTheTypedVAndReachesTheEditor) {
    clipboard("bf\nmix");
    auto editor = make<Editor>();
    auto in = make<FlxUIInputText>(0, 0, 150, "dad");
    in->hasFocus = true;
    in->setCaretIndex(3);
    std::vector<Ref<FlxUIInputText>> watched{in};
    // The frame of Ctrl+V: the text event of the "v" arrives with the key.
    FlxG::keys->onKeyDown(FlxKey::CONTROL);
    FlxG::keys->onKeyDown(FlxKey::V);
    FlxG::keys->onTextInput("v");
    step({in.get()});
    EXPECT_EQ(in->text(), "dadv");  // typed before the guard runs
    EXPECT_EQ(EditorTypingGuard::run(watched, editor.get(), true), in.get());
    EXPECT_EQ(in->text(), "dadbfmix");
    // The v goes, bf and mix join without the line feed, and the caret ends at 3 + 5 = 8.
    EXPECT_EQ(in->caretIndex(), 8);
    EXPECT_EQ(editor->got, (std::vector<std::string>{"change_input_text:dadbfmix:0"}));

    // An editor that does not paste leaves the typed v.
    auto other = make<FlxUIInputText>(0, 0, 150, "x");
    other->hasFocus = true;
    // V is released for a frame and pressed again so that it counts as a new press while CONTROL
    // is still down. No text event is sent, so an unchanged x means that nothing was pasted.
    FlxG::keys->onKeyUp(FlxKey::V);
    step({});
    FlxG::keys->onKeyDown(FlxKey::V);
    step({});
    EditorTypingGuard::run({other}, editor.get(), false);
    EXPECT_EQ(other->text(), "x");
    EXPECT_EQ(editor->got.size(), 1u);
}

TEST_F(TypingTest, SoundKeysAreQuietWhileAnInputHasTheFocus) {
    auto in = make<FlxUIInputText>(0, 0, 150, "");
    std::vector<Ref<FlxUIInputText>> watched{make<FlxUIInputText>(), in};
    in->hasFocus = true;
    step({});
    EXPECT_EQ(EditorTypingGuard::run(watched, nullptr, false), in.get());
    EXPECT_TRUE(FlxG::sound->muteKeys.empty());
    EXPECT_TRUE(FlxG::sound->volumeUpKeys.empty());
    EXPECT_TRUE(FlxG::sound->volumeDownKeys.empty());

    // Enter drops the focus; the next frame gives the keys back.
    FlxG::keys->onKeyDown(FlxKey::ENTER);
    step({});
    EditorTypingGuard::run(watched, nullptr, false);
    EXPECT_FALSE(in->hasFocus);
    EXPECT_EQ(EditorTypingGuard::run(watched, nullptr, false), nullptr);
    EXPECT_EQ(FlxG::sound->muteKeys, TitleState::muteKeys);
    EXPECT_EQ(FlxG::sound->volumeUpKeys, TitleState::volumeUpKeys);

    // An input in which Enter edits keeps its focus.
    in->hasFocus = true;
    FlxG::keys->onKeyUp(FlxKey::ENTER);
    step({});
    FlxG::keys->onKeyDown(FlxKey::ENTER);
    step({});
    // The last argument names the input that Enter must not release, although the mode releases
    // focused ones.
    EditorTypingGuard::run(watched, nullptr, false, EditorTypingGuard::Enter::ReleaseFocused, in.get());
    EXPECT_TRUE(in->hasFocus);
}

}  // namespace
