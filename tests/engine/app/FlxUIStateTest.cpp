/*
 * Drives a game by hand to check where widget events go: FlxUI::event hands its arguments to
 * getEvent of the running UI state, even while a plain sub-state is open, and does nothing once
 * the game is gone. The state used here records each call as one string, so a single comparison
 * covers name, data, parameter count and sender.
 */
#include "app/FlxUIState.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FlxGame.hpp"
#include "app/FlxSubState.hpp"
#include "core/FlxG.hpp"
#include "ui/FlxUI.hpp"

using namespace flx;

namespace {

class Editor : public FlxUIState {
public:
    std::vector<std::string> got;
    void getEvent(const std::string& name, FlxBasic* sender, const Dynamic& data,
                  const std::vector<Dynamic>& params) override {
        got.push_back(name + ":" + data.toString() + ":" + std::to_string(params.size()) +
                      (sender == nullptr ? ":none" : ":sender"));
    }
};

TEST(FlxUIStateTest, WidgetEventsReachTheCurrentUiStateUnderItsSubStates) {
    // The test keeps its own reference, so got can still be read after game.reset().
    auto editor = make<Editor>();
    auto game = std::make_unique<FlxGame>(
        1280, 720, [editor] { return Ref<FlxState>(editor); }, 60, 60, true, false);
    game->step(0.016);
    ASSERT_EQ(FlxG::state(), editor.get());
    auto widget = make<FlxBasic>();
    FlxUI::event("click_dropdown", widget.get(), Dynamic("3"), {Dynamic(1)});
    EXPECT_EQ(editor->got, (std::vector<std::string>{"click_dropdown:3:1:sender"}));

    // A plain sub-state over it takes no widget events: they still reach the editor.
    editor->openSubState(make<FlxSubState>());
    game->step(0.016);
    ASSERT_NE(editor->subState(), nullptr);
    FlxUI::event("change_input_text", nullptr, Dynamic("a"));
    EXPECT_EQ(editor->got.back(), "change_input_text:a:0:none");
    game.reset();
    FlxUI::event("change_input_text", nullptr, Dynamic("b"));  // no game: nowhere to go, no crash
    EXPECT_EQ(editor->got.size(), 2u);
}

}  // namespace
