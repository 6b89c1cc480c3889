/*
 * Covers the screen in white, centres a notice picture and waits for a choice. ACCEPT loads the
 * chart of the first song in PlayState::storyPlaylist, then fills in PlayState and switches to it,
 * so the playlist has to be set before this state opens. If the load throws, the reason is shown
 * and both keys keep working.
 */
#include "menus/HellmodeSubstate.hpp"

#include <cctype>

#include "chart/Song.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/StoryMenuState.hpp"
#include "play/LoadingState.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"

HellmodeSubstate::HellmodeSubstate() = default;

void HellmodeSubstate::create() {
    MusicBeatState::create();

    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFFFFFFFF);
    add(bg);

    warnText = flx::make<flx::FlxSprite>();
    warnText->loadGraphic(Paths::image("hellmode"));
    warnText->screenCenter();
    add(warnText);

    errorText = flx::make<flx::FlxText>(10, flx::FlxG::height - 34, flx::FlxG::width - 20, "", 18);
    errorText->setFormat(Paths::font("vcr.ttf"), 18, 0xFFFF0000);
    errorText->visible = false;
    add(errorText);
}

void HellmodeSubstate::update(double elapsed) {
    Controls* c = controls();
    if (c && !leftState) {
        if (c->get_ACCEPT()) {
            // With no song to start, only the cancel sound plays; leftState stays false, so BACK
            // still works.
            if (PlayState::storyPlaylist.empty()) {
                if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("cancelMenu"));
            } else {
                std::string first = PlayState::storyPlaylist[0];
                // The cast to unsigned char is required: tolower is undefined for negative values,
                // which bytes above 127 can be. A song "Night-Run" is looked up as chart
                // "night-run-hard" in "night-run".
                for (char& ch : first) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                try {
                    // First in the block because it can throw: the week, the campaign totals and
                    // leftState then remain unchanged.
                    PlayState::SONG = Song::loadFromJson(first + "-hard", first);
                    PlayState::storyWeek = StoryMenuState::curWeek;
                    PlayState::campaignScore = 0;
                    PlayState::campaignMisses = 0;
                    leftState = true;
                    MusicBeatState::switchState(LoadingState::getNextState(flx::make<PlayState>(), true));
                    // Voices from a free play preview persist across states and would otherwise
                    // sound over the song.
                    FreeplayState::destroyFreeplayVocals();
                } catch (const std::exception& e) {
                    FLX_TRACE("Could not load the chart: " << e.what());
                    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("cancelMenu"));
                    errorText->setText(std::string("Could not load the chart: ") + e.what());
                    errorText->visible = true;
                }
            }
        } else if (c->get_BACK()) {
            leftState = true;
            if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("cancelMenu"));
            MusicBeatState::switchState(flx::make<StoryMenuState>());
        }
    }
    MusicBeatState::update(elapsed);
}

FLX_CLASS(HellmodeSubstate, MusicBeatState) {
    field("warnText", &HellmodeSubstate::warnText);
    constructor<>();
}
