/*
 * Builds a vertical menu from a list of item names and turns the chosen name into the next state.
 * A sprite's ID is its index in optionShit, and changeItem() matches it against curSelected to
 * highlight one item and aim the camera. accept() closes the input through selectedSomethin and
 * starts the exit effects; the end of the chosen item's flicker calls goTo(), which switches
 * states. Credits are the exception: they open a page and leave the menu running.
 */
#include "menus/MainMenuState.hpp"

#include <algorithm>
#include <cmath>

#include "core/ApplicationMain.hpp"
#include "core/ClientPrefs.hpp"
#include "core/CoolUtil.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "display/FlxFlicker.hpp"
#include "display/FlxText.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "menus/FreeplayState.hpp"
#include "menus/OptionsState.hpp"
#include "menus/StoryMenuState.hpp"
#include "menus/TitleState.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTween.hpp"

// Static, so returning to the menu finds the same index selected.
int MainMenuState::curSelected = 0;
std::string MainMenuState::creditsAddress = "https://example.org/velvet-quarry/credits";
// Held in a replaceable function, which may also be empty: accept() tests it before calling.
std::function<void(const std::string&)> MainMenuState::openCredits = [](const std::string& site) {
    CoolUtil::browserLoad(site);
};

namespace {

void playSound(const std::string& key) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key));
}

}  // namespace

// Starts with the full list; create() replaces it according to the save.
MainMenuState::MainMenuState() : optionShit(itemsFor(true)) {}

std::vector<std::string> MainMenuState::itemsFor(bool veskWeekDone) {
    if (veskWeekDone) return {"story_mode", "freeplay", "credits", "options"};
    return {"story_mode", "credits", "options"};
}

void MainMenuState::create() {
    // Without a save the condition is false, and free play is left out.
    optionShit = itemsFor(flx::FlxG::save && flx::FlxG::save->data.get("veskWeekDone").asBool());
    DiscordClient::changePresence("In the Menus", std::nullopt);

    camGame = flx::make<flx::FlxCamera>();
    if (flx::FlxG::cameras) flx::FlxG::cameras->reset(camGame.get());

    persistentUpdate = persistentDraw = true;

    const int count = static_cast<int>(optionShit.size());
    // The more items, the less the background scrolls: 0.3 for three, 0.25 for four, and never
    // below 0.1, which is reached at seven.
    const double yScroll = std::max(0.25 - 0.05 * (count - 4), 0.1);

    auto bg = flx::make<flx::FlxSprite>();
    bg->loadGraphic(Paths::image("menuBG"));
    bg->scrollFactor.set(0, yScroll);
    bg->setGraphicSize(static_cast<int>(bg->width * 1.175));
    // Refreshes the hitbox to the enlarged size before centring, since screenCenter() works from
    // width and height.
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg);

    // camFollow jumps to the selected item, camFollowPos glides after it in update(), and the
    // camera is locked to the latter. That is what makes the camera move smoothly.
    camFollow = flx::make<flx::FlxObject>(0, 0, 1, 1);
    camFollowPos = flx::make<flx::FlxObject>(0, 0, 1, 1);
    add(camFollow);
    add(camFollowPos);

    magenta = flx::make<flx::FlxSprite>();
    magenta->loadGraphic(Paths::image("menuDesat"));
    magenta->scrollFactor.set(0, yScroll);
    magenta->setGraphicSize(static_cast<int>(magenta->width * 1.175));
    magenta->updateHitbox();
    magenta->screenCenter();
    magenta->antialiasing = ClientPrefs::globalAntialiasing;
    // Has the same scroll factor and enlargement as the background, and stays hidden until
    // accept() flickers it.
    magenta->visible = false;
    magenta->color = 0xFFFD719B;
    add(magenta);

    menuItems = flx::make<flx::FlxTypedGroup<flx::FlxSprite>>();
    add(menuItems);

    for (int i = 0; i < count; ++i) {
        const std::string& name = optionShit[static_cast<std::size_t>(i)];
        // Items are 140 apart: with up to four the first sits at 108, then 248, 388 and 528. Each
        // item beyond four raises the whole column by 80, so five start at 28.
        auto menuItem = flx::make<flx::FlxSprite>(0, 108 - (std::max(count, 4) - 4) * 80 + 140 * i);
        menuItem->setFrames(Paths::getSparrowAtlas("mainmenu/menu_" + name));
        menuItem->animation.addByPrefix("idle", name + " basic", 24);
        menuItem->animation.addByPrefix("selected", name + " white", 24);
        menuItem->animation.play("idle");
        menuItem->ID = i;
        menuItem->screenCenter(flx::FlxAxes::X);
        menuItems->add(menuItem);
        // Up to five items stay fixed on the screen; from six on the column scrolls with the
        // camera, at 0.27 for six.
        const double scr = count < 6 ? 0 : (count - 4) * 0.135;
        menuItem->scrollFactor.set(0, scr);
        menuItem->antialiasing = ClientPrefs::globalAntialiasing;
        menuItem->updateHitbox();
    }

    camGame->follow(camFollowPos, flx::FlxCameraFollowStyle::LOCKON, 1);

    const double H = flx::FlxG::height;
    auto versionShit = flx::make<flx::FlxText>(12, H - 44, 0, "Trelk Engine v" + trelkEngineVersion, 12);
    versionShit->scrollFactor.set(0, 0);
    versionShit->setFormat("VCR OSD Mono", 16, flx::FlxColors::WHITE, "left",
                           flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    add(versionShit);
    auto it = ApplicationMain::meta.find("version");
    auto gameVersion = flx::make<flx::FlxText>(
        12, H - 24, 0, "Moonrise Jamble v" + (it != ApplicationMain::meta.end() ? it->second : std::string()),
        12);
    gameVersion->scrollFactor.set(0, 0);
    gameVersion->setFormat("VCR OSD Mono", 16, flx::FlxColors::WHITE, "left",
                           flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    add(gameVersion);

    // Beyond highlighting the current item, this brings the kept index back into range: 3 from a
    // four-item menu becomes 0 when the list now has three.
    changeItem();
    MusicBeatState::create();
}

void MainMenuState::update(double elapsed) {
    if (flx::FlxG::sound && flx::FlxG::sound->music && flx::FlxG::sound->music->volume() < 0.8)
        flx::FlxG::sound->music->setVolume(flx::FlxG::sound->music->volume() + 0.5 * flx::FlxG::elapsed);

    // At 60 frames per second about 9% of the distance is covered per frame. The clamp matters for
    // frames longer than about 0.18 s, which would otherwise carry the camera past its target.
    const double lerpVal = CoolUtil::boundTo(elapsed * 5.6, 0, 1);
    camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * lerpVal,
                              camFollowPos->y + (camFollow->y - camFollowPos->y) * lerpVal);

    Controls* c = controls();
    // Once a choice is made, input is ignored while the exit effects play.
    if (!selectedSomethin && c) {
        if (c->get_UI_UP_P()) {
            playSound("scrollMenu");
            changeItem(-1);
        }
        if (c->get_UI_DOWN_P()) {
            playSound("scrollMenu");
            changeItem(1);
        }
        if (c->get_BACK()) {
            selectedSomethin = true;
            playSound("cancelMenu");
            MusicBeatState::switchState(flx::make<TitleState>());
        }
        if (c->get_ACCEPT()) {
            accept();
        } else if (flx::FlxG::keys && flx::FlxG::keys->justPressed(flx::FlxKey::SEVEN)) {
            selectedSomethin = true;
            MusicBeatState::switchState(MusicBeatState::makeState("MasterEditorMenu"));
        }
    }

    MusicBeatState::update(elapsed);

    // changeItem() can change an item's hitbox width, so the horizontal centring is repeated after
    // every base update.
    menuItems->forEach([](const flx::Ref<flx::FlxSprite>& spr) { spr->screenCenter(flx::FlxAxes::X); });
}

void MainMenuState::accept() {
    if (optionShit.empty()) return;
    // Copied, because the flicker callback below needs the name about a second later.
    const std::string selected = optionShit[static_cast<std::size_t>(curSelected)];
    if (selected == "credits") {
        if (openCredits) openCredits(creditsAddress);
        // Returns before selectedSomethin is set, so the menu stays usable behind the opened page.
        return;
    }
    selectedSomethin = true;
    playSound("confirmMenu");
    if (ClientPrefs::flashing) flx::FlxFlicker::flicker(magenta, 1.1, 0.15, false);

    menuItems->forEach([this, selected](const flx::Ref<flx::FlxSprite>& spr) {
        if (curSelected != spr->ID) {
            // A reference of its own, captured by the callback, keeps the sprite available until
            // the fade ends and it is killed.
            flx::Ref<flx::FlxSprite> item = spr;
            flx::FlxTween::tween(
                spr, {{"alpha", 0}}, 0.4,
                {.ease = flx::FlxEase::quadOut, .onComplete = [item](flx::FlxTween*) { item->kill(); }});
        } else {
            // This callback alone leads to the next state, so one sprite must have an ID equal to
            // curSelected.
            flx::FlxFlicker::flicker(spr, 1, 0.06, false, false,
                                     [this, selected](flx::FlxFlicker*) { goTo(selected); });
        }
    });
}

// Credits have no case here because accept() deals with them itself.
void MainMenuState::goTo(const std::string& item) {
    if (item == "story_mode") {
        MusicBeatState::switchState(flx::make<StoryMenuState>());
    } else if (item == "freeplay") {
        MusicBeatState::switchState(flx::make<FreeplayState>());
    } else if (item == "options") {
        MusicBeatState::switchState(flx::make<OptionsState>());
    }
}

// Moves the selection with wrapping at both ends, then resets all items to idle before marking the
// selected one, so no old highlight survives. A change of 0 just applies the look.
void MainMenuState::changeItem(int huh) {
    const int count = static_cast<int>(optionShit.size());
    curSelected += huh;
    if (curSelected >= count) curSelected = 0;
    if (curSelected < 0) curSelected = count - 1;

    menuItems->forEach([this](const flx::Ref<flx::FlxSprite>& spr) {
        spr->animation.play("idle");
        spr->offset.y = 0;
        spr->updateHitbox();
        if (spr->ID == curSelected) {
            spr->animation.play("selected");
            const flx::FlxPoint mid = spr->getGraphicMidpoint();
            camFollow->setPosition(mid.x, mid.y);
            // Set after updateHitbox(), which recomputes the offset and would undo it. A frame 600
            // wide and 100 high is shifted by 0.15 * (300 + 180) = 72 and by 15.
            spr->offset.x = 0.15 * (spr->frameWidth / 2.0 + 180);
            spr->offset.y = 0.15 * spr->frameHeight;
        }
    });
}

FLX_CLASS(MainMenuState, MusicBeatState) {
    field("optionShit", &MainMenuState::optionShit);
    field("menuItems", &MainMenuState::menuItems);
    field("camGame", &MainMenuState::camGame);
    field("magenta", &MainMenuState::magenta);
    field("camFollow", &MainMenuState::camFollow);
    field("camFollowPos", &MainMenuState::camFollowPos);
    field("selectedSomethin", &MainMenuState::selectedSomethin);
    method("changeItem", &MainMenuState::changeItem, {0});
    staticField("curSelected", &MainMenuState::curSelected);
    staticField("trelkEngineVersion", &MainMenuState::trelkEngineVersion);
    constructor<>();
}
