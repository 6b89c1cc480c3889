/*
 * Runs the title screen from save loading to the hand-over to the next state. create loads the
 * save and persistent data, then either leaves for the prologue or has startIntro build the
 * sprites. From there update feeds the music time to Conductor, and beatHit uses the beat number
 * to script the credits until skipIntro removes them. Once skippedIntro is set, ENTER goes through
 * accept and a timer to goToNextState, while other keys feed the easter egg, which restarts the
 * state. Progress that must outlast one instance sits in the static flags; transitioning and
 * skippedIntro start afresh with each instance.
 */
#include "menus/TitleState.hpp"

#include "app/FlxTransitionableState.hpp"
#include "assets/Assets.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/FlxRandom.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "core/PlayerSettings.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "cutscenes/PrologueState.hpp"
#include "display/FlxCamera.hpp"
#include "input/FlxGamepad.hpp"
#include "input/FlxGamepadInputID.hpp"
#include "input/FlxGamepadManager.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "input/FlxMouse.hpp"
#include "menus/FlashingState.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/StoryMenuState.hpp"
#include "objects/Alphabet.hpp"
#include "save/FlxSave.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

// Set by the first startIntro; later instances then skip the credits and do not start the music
// again.
bool TitleState::initialized = false;
// While this is true, create switches to the prologue before startIntro, so the sprite and group
// members stay null. The null checks in beatHit and the text helpers cover that case.
bool TitleState::lol = true;
bool TitleState::flashywashyshitalreadyshowed = false;
// Shared by all instances: once set, beatHit only plays the title animation and runs no credits
// script.
bool TitleState::closedState = false;
std::vector<int> TitleState::muteKeys = {flx::FlxKey::ZERO};
std::vector<int> TitleState::volumeDownKeys = {flx::FlxKey::NUMPADMINUS, flx::FlxKey::MINUS};
std::vector<int> TitleState::volumeUpKeys = {flx::FlxKey::NUMPADPLUS, flx::FlxKey::PLUS};

// The combination is the same key twice in a row.
TitleState::TitleState() : easterEggKeyCombination{flx::FlxKey::X, flx::FlxKey::X} {}

// Splits first at newlines, then each line at "--": "a--b\nc" gives {{"a","b"},{"c"}}. The result
// has at least one line and each line at least one part, so callers may index the first without a
// check. Nothing is trimmed, and a trailing newline adds a last line with one empty part.
std::vector<std::vector<std::string>> TitleState::splitIntroText(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        const std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = line.find("--", from);
            parts.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            // Steps over both dashes, so they appear in neither part.
            from = at + 2;
        }
        out.push_back(parts);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() const {
    const std::string id = Paths::txt("introText");
    std::optional<std::string> text = flx::Assets::getText(id);
    if (!text) {
        // Part of every complete installation; without it the intro shows blank lines.
        FLX_TRACE("Intro text not found: " << id);
        text = "";
    }
    return splitIntroText(*text);
}

void TitleState::create() {
    if (flx::FlxG::sound) {
        flx::FlxG::sound->muteKeys = muteKeys;
        flx::FlxG::sound->volumeDownKeys = volumeDownKeys;
        flx::FlxG::sound->volumeUpKeys = volumeUpKeys;
    }
    PlayerSettings::init();

    const auto intro = getIntroTextShit();
    // size() - 1 cannot go below zero here, because splitIntroText returns at least one line even
    // for empty text.
    curWacky = intro[static_cast<std::size_t>(flx::FlxG::random.int_(0, static_cast<int>(intro.size()) - 1))];

    MusicBeatState::create();

    // The slot has to be bound before the loads below, and before weekCompleted is read from its
    // data.
    if (flx::FlxG::save) flx::FlxG::save->bind("jamble", "harlowpine77");
    ClientPrefs::loadPrefs();
    Highscore::load();

    if (flx::FlxG::save) {
        const flx::Dynamic done = flx::FlxG::save->data.get("weekCompleted");
        // The map is replaced only when the save holds a record; otherwise the weeks already in
        // memory stay. Clearing first drops weeks that the save does not list.
        // StoryMenuState::weekCompleted is a reference to the PlaySession map, so this updates
        // both.
        if (done.isRecord()) {
            StoryMenuState::weekCompleted.clear();
            for (const auto& key : done.keys()) StoryMenuState::weekCompleted[key] = done.get(key).asBool();
        }
    }

    if (flx::FlxG::mouse) flx::FlxG::mouse->visible = false;

    // The return matters: without it startIntro would build the title and start its music although
    // a switch has been requested.
    if (lol) {
        MusicBeatState::switchState(flx::make<PrologueState>());
        return;
    }
    startIntro();
}

void TitleState::startIntro() {
    const double W = flx::FlxG::width, H = flx::FlxG::height;
    // Starts music only on the first pass and only if none exists, so a track that is already
    // loaded is kept. It begins at volume 0 and fades to 0.7 over four seconds.
    if (!initialized && flx::FlxG::sound && !flx::FlxG::sound->music) {
        const int n = flx::FlxG::random.int_(1, 8);
        flx::FlxG::sound->playMusic(Paths::music("menu_variation_" + std::to_string(n)), 0);
        flx::FlxG::sound->music->fadeIn(4, 0, 0.7);
    }
    // At 100 beats per minute a beat lasts 0.6 s, so beat 16, where beatHit ends the intro, comes
    // about 9.6 s into the music.
    Conductor::changeBPM(100);
    persistentUpdate = true;

    // Sprites draw in the order they are added: backdrop, title art, prompt, then credGroup, whose
    // black screen covers them all, and last the logo, which can therefore show over the black.
    auto bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(static_cast<int>(W), static_cast<int>(H), 0xFF000000);
    add(bg);

    quorveltitle = flx::make<flx::FlxSprite>(-255, 0);
    quorveltitle->setFrames(Paths::getSparrowAtlas("titlescreen"));
    // Not looped; beatHit plays it again on the beat.
    quorveltitle->animation.addByPrefix("dance", "TITLE SCREEN", 30, false);
    quorveltitle->setGraphicSize(static_cast<int>(quorveltitle->width * 0.75));
    quorveltitle->antialiasing = false;
    add(quorveltitle);

    titleText = flx::make<flx::FlxSprite>(100, H * 0.8);
    titleText->setFrames(Paths::getSparrowAtlas("titleEnter"));
    titleText->animation.addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation.addByPrefix("press", "ENTER PRESSED", 24);
    titleText->antialiasing = ClientPrefs::globalAntialiasing;
    titleText->animation.play("idle");
    titleText->updateHitbox();
    add(titleText);

    credGroup = flx::make<flx::FlxGroup>();
    add(credGroup);
    // Never added to the state: it only keeps track of the current credit lines, while credGroup
    // draws them. Its length also gives addMoreText the next row.
    textGroup = flx::make<flx::FlxGroup>();

    blackScreen = flx::make<flx::FlxSprite>();
    blackScreen->makeGraphic(static_cast<int>(W), static_cast<int>(H), 0xFF000000);
    // Goes in before any text, so the credit lines draw on top of it.
    credGroup->add(blackScreen);

    logoSpr = flx::make<flx::FlxSprite>(0, H * 0.4);
    logoSpr->loadGraphic(Paths::image("titlelogo"));
    add(logoSpr);
    // Stays hidden until beat 7 of the script.
    logoSpr->visible = false;
    logoSpr->setGraphicSize(static_cast<int>(logoSpr->width * 0.55));
    // The hitbox must take the scaled width before screenCenter uses it, or the logo would be
    // centred by its unscaled size.
    logoSpr->updateHitbox();
    logoSpr->screenCenter(flx::FlxAxes::X);
    logoSpr->antialiasing = ClientPrefs::globalAntialiasing;

    // Has to come last, because skipIntro removes logoSpr and credGroup, which must already be in
    // the state.
    if (initialized)
        skipIntro();
    else
        initialized = true;
}

void TitleState::update(double elapsed) {
    // Done before the base update below, so that work in this frame sees the current music time.
    if (flx::FlxG::sound && flx::FlxG::sound->music)
        Conductor::songPosition = flx::FlxG::sound->music->time();

    if (flx::FlxG::keys && flx::FlxG::keys->justPressed(flx::FlxKey::F))
        flx::FlxG::setFullscreen(!flx::FlxG::fullscreen());

    bool pressedEnter = flx::FlxG::keys && flx::FlxG::keys->justPressed(flx::FlxKey::ENTER);
    if (flx::FlxG::gamepads)
        if (flx::FlxGamepad* pad = flx::FlxG::gamepads->lastActive())
            if (pad->justPressed(flx::FlxGamepadInputID::START)) pressedEnter = true;

    // transitioning blocks a second accept, and the easter egg, while a timer or fade is already
    // leading to another state.
    if (!transitioning && skippedIntro) {
        if (pressedEnter)
            accept();
        else if (easterEggEnabled)
            easterEgg();
    }
    // Comes after the accept check on purpose of order: if it ran first, one press would both end
    // the intro and leave the title. This way leaving takes a second press.
    if (pressedEnter && !skippedIntro) skipIntro();

    MusicBeatState::update(elapsed);
}

void TitleState::accept() {
    if (titleText) titleText->animation.play("press");
    if (flx::FlxG::cameras) flx::FlxG::cameras->flash(0xFFFFFFFF, 1);
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("confirmMenu"), 0.7);
    transitioning = true;
    // The callback captures nothing and calls a static method, so it does not depend on this
    // instance.
    flx::make<flx::FlxTimer>()->start(1, [](flx::FlxTimer*) { goToNextState(); });
}

// The warning appears only if its flag is unset and the save has no "flashing" entry. The test is
// for presence, not value: a stored false also leads to the main menu. Without a save object the
// entry counts as absent.
void TitleState::goToNextState() {
    const bool hasFlashing = flx::FlxG::save && !flx::FlxG::save->data.get("flashing").isNull();
    if (!flashywashyshitalreadyshowed && !hasFlashing)
        MusicBeatState::switchState(flx::make<FlashingState>());
    else
        MusicBeatState::switchState(flx::make<MainMenuState>());
    closedState = true;
}

// Keeps a sliding window as long as the combination, adding at most one key per frame. With X, X
// as the combination, pressing A, X, X gives [A], [A, X], then [X, X], which matches.
void TitleState::easterEgg() {
    const int key = flx::FlxG::keys ? flx::FlxG::keys->firstJustPressed() : -1;
    if (key < 0) return;
    lastKeysPressed.push_back(key);
    if (lastKeysPressed.size() > easterEggKeyCombination.size())
        lastKeysPressed.erase(lastKeysPressed.begin());
    if (lastKeysPressed != easterEggKeyCombination) return;

    FLX_TRACE("Easter egg triggered!");
    if (flx::FlxG::save) {
        const bool current = flx::FlxG::save->data.get("tomviEasterEgg").asBool();
        flx::FlxG::save->data.set("tomviEasterEgg", !current);
    }
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound("secretSound"));

    auto black = flx::make<flx::FlxSprite>(0, 0);
    black->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    black->alpha = 0;
    add(black);
    // The restart waits until the black sprite is fully opaque, one second later.
    flx::FlxTween::tween(black, {{"alpha", 1}}, 1, {.onComplete = [](flx::FlxTween*) { restartTitle(); }});

    lastKeysPressed.clear();
    closedState = true;
    // Stops update from calling accept or easterEgg again during the fade.
    transitioning = true;
}

// The screen is already black at this point, so both state transitions are skipped.
void TitleState::restartTitle() {
    flx::FlxTransitionableState::skipNextTransIn = true;
    flx::FlxTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(flx::make<TitleState>());
}

// Rows are counted from the array index, 60 pixels apart starting at 200 + offset, not from the
// lines already shown. It therefore suits an empty textGroup; addMoreText continues below existing
// lines.
void TitleState::createCoolText(const std::vector<std::string>& textArray, double offset) {
    for (std::size_t i = 0; i < textArray.size(); ++i) {
        auto money = flx::make<Alphabet>(0, 0, textArray[i], true, false);
        money->screenCenter(flx::FlxAxes::X);
        money->setY(money->y + static_cast<double>(i) * 60 + 200 + offset);
        if (credGroup) credGroup->add(money);
        if (textGroup) textGroup->add(money);
    }
}

void TitleState::addMoreText(const std::string& text, double offset) {
    if (!textGroup || !credGroup) return;
    auto coolText = flx::make<Alphabet>(0, 0, text, true, false);
    coolText->screenCenter(flx::FlxAxes::X);
    // The row is the number of lines already present. After the single line of beat 1, offset 45
    // gives 1 * 60 + 200 + 45 = 305, and the next line gets 365.
    coolText->setY(coolText->y + textGroup->length() * 60 + 200 + offset);
    credGroup->add(coolText);
    textGroup->add(coolText);
}

// Empties textGroup from the front and takes each line out of credGroup too. The black screen is
// not in textGroup, so it stays.
void TitleState::deleteCoolText() {
    if (!textGroup) return;
    while (!textGroup->members.empty()) {
        // This reference keeps the line alive while it is taken out of both groups.
        flx::Ref<flx::FlxBasic> first = textGroup->members[0];
        if (credGroup) credGroup->remove(first, true);
        textGroup->remove(first, true);
        // A hole left by someone else's removal would stop the loop from ending.
        if (!first) textGroup->members.erase(textGroup->members.begin());
    }
}

// An early skip does not stop the script: later beats still add lines, but to a credGroup that is
// no longer in the state, so they are not drawn.
void TitleState::beatHit() {
    MusicBeatState::beatHit();
    if (quorveltitle) quorveltitle->animation.play("dance");
    if (closedState) return;

    // A line without "--" has only one part, so the second text falls back to blank. Parts after
    // the second are not shown.
    const std::string wacky0 = curWacky.size() > 0 ? curWacky[0] : "";
    const std::string wacky1 = curWacky.size() > 1 ? curWacky[1] : "";
    switch (curBeat) {
        case 1:
            createCoolText({"Trelk Engine by"}, 45);
            break;
        case 3:
            addMoreText("Corwin Vale", 45);
            addMoreText("Tamberlyn", 45);
            break;
        case 4:
            deleteCoolText();
            break;
        case 5:
            createCoolText({"This is a mod to"}, -60);
            break;
        case 7:
            addMoreText("This game right below lol", -60);
            if (logoSpr) logoSpr->visible = true;
            break;
        case 8:
            deleteCoolText();
            if (logoSpr) logoSpr->visible = false;
            break;
        case 9:
            createCoolText({wacky0});
            break;
        case 11:
            addMoreText(wacky1);
            break;
        case 12:
            deleteCoolText();
            break;
        case 13:
            // The group was emptied on beat 12, so this takes row 0 at 200, and the next two beats
            // add rows at 260 and 320.
            addMoreText("ZRK");
            break;
        case 14:
            addMoreText("Velvet");
            break;
        case 15:
            addMoreText("Quarry");
            break;
        case 16:
            skipIntro();
            break;
        default:
            break;
    }
}

// Reached from ENTER, from beat 16 and from startIntro on later entries. The guard makes repeated
// calls harmless, so beat 16 does not flash again after an early skip.
void TitleState::skipIntro() {
    if (skippedIntro) return;
    if (logoSpr) remove(logoSpr);
    if (flx::FlxG::cameras) flx::FlxG::cameras->flash(0xFFFFFFFF, 4);
    if (credGroup) remove(credGroup);
    skippedIntro = true;
}

// Makes the members reachable by name. The {0} repeats the default offset, since a member pointer
// does not carry default arguments.
FLX_CLASS(TitleState, MusicBeatState) {
    field("quorveltitle", &TitleState::quorveltitle);
    field("titleText", &TitleState::titleText);
    field("logoSpr", &TitleState::logoSpr);
    field("credGroup", &TitleState::credGroup);
    field("textGroup", &TitleState::textGroup);
    field("blackScreen", &TitleState::blackScreen);
    field("curWacky", &TitleState::curWacky);
    field("easterEggEnabled", &TitleState::easterEggEnabled);
    field("easterEggKeyCombination", &TitleState::easterEggKeyCombination);
    field("lastKeysPressed", &TitleState::lastKeysPressed);
    field("transitioning", &TitleState::transitioning);
    field("skippedIntro", &TitleState::skippedIntro);
    method("getIntroTextShit", &TitleState::getIntroTextShit);
    method("createCoolText", &TitleState::createCoolText, {0});
    method("addMoreText", &TitleState::addMoreText, {0});
    method("deleteCoolText", &TitleState::deleteCoolText);
    method("startIntro", &TitleState::startIntro);
    method("skipIntro", &TitleState::skipIntro);
    staticField("initialized", &TitleState::initialized);
    staticField("lol", &TitleState::lol);
    staticField("flashywashyshitalreadyshowed", &TitleState::flashywashyshitalreadyshowed);
    staticField("closedState", &TitleState::closedState);
    staticField("muteKeys", &TitleState::muteKeys);
    staticField("volumeDownKeys", &TitleState::volumeDownKeys);
    staticField("volumeUpKeys", &TitleState::volumeUpKeys);
    constructor<>();
}
