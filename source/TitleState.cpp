/*
 * Runs the base create first, then centres the text before adding it.
 */
#include "TitleState.hpp"

#include "display/FlxText.hpp"

void TitleState::create() {
    MusicBeatState::create();
    setBgColor(0xFF14141C);
    auto text = flx::make<flx::FlxText>(0, 0, 0, "The game is starting...", 32);
    text->screenCenter();
    add(text);
}
