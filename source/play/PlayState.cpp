/*
 * Builds the play state for one song and passes events and variables to the Lua scripts attached
 * to it. Creation settles the song, the stage and the start positions first, since the characters,
 * the camera and the scripts depend on them; it then adds the sprites in drawing order, generates
 * the notes, lays out the HUD and ends in a countdown, a video or a fade-in. The scripts live in
 * luaArray: creation fills it, event passes walk a copy of it, and teardown locks it against
 * removal while the scripts close. Static fields carry story progress, camera position and play
 * options into the next play state.
 */
#include "play/PlayState.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "chart/Song.hpp"
#include "chart/StageData.hpp"
#include "chart/WeekData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "display/FlxTrail.hpp"
#include "objects/AttachedSprite.hpp"
#include "objects/BGSprite.hpp"
#include "objects/BackgroundDancer.hpp"
#include "objects/BackgroundGirls.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "objects/HealthIcon.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "objects/WiggleEffect.hpp"
#include "platform/MessageBox.hpp"
#include "play/GameOverSubstate.hpp"
#include "play/PlayStateHelpers.hpp"
#include "scripting/DebugLuaText.hpp"
#include "scripting/JambleLua.hpp"
#include "scripting/ModchartSprite.hpp"
#include "sound/FlxSound.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

// ---------------------------------------------------------------------------
// Statics: start-up values, kept from one play state to the next.
// ---------------------------------------------------------------------------
Dynamic PlayState::ratingStuff = Dynamic::array({
    Dynamic::array({"You Suck!", 0.2}),
    Dynamic::array({"Shit", 0.4}),
    Dynamic::array({"Bad", 0.5}),
    Dynamic::array({"Bruh", 0.6}),
    Dynamic::array({"Meh", 0.69}),
    Dynamic::array({"Nice", 0.7}),
    Dynamic::array({"Good", 0.8}),
    Dynamic::array({"Great", 0.9}),
    Dynamic::array({"Sick!", 1}),
    Dynamic::array({"Perfect!!", 1}),
});
bool PlayState::isStoryMode = false;
std::vector<std::string> PlayState::storyPlaylist;
// Both camera values are a one-time handoff: create() takes them over if they are set and then
// empties them, so a later state does not start from an old position.
std::optional<flx::FlxPoint> PlayState::prevCamFollow;
Ref<flx::FlxObject> PlayState::prevCamFollowPos;
// create() puts this back to false, so practice mode does not carry into the next state. It leaves
// usedPractice, changedDifficulty and cpuControlled below as they were.
bool PlayState::practiceMode = false;
bool PlayState::usedPractice = false;
bool PlayState::changedDifficulty = false;
bool PlayState::cpuControlled = false;
int PlayState::campaignScore = 0;
int PlayState::campaignMisses = 0;
// Set once create() has picked a story intro, so a state built again afterwards goes straight to
// the countdown.
bool PlayState::seenCutscene = false;
int PlayState::deathCounter = 0;

namespace {

// Packs red, green and blue into an opaque ARGB colour. Missing components count as 0 and the
// others are clamped to 0..255, so {300, -5} gives 0xFFFF0000 and an empty list gives opaque
// black.
flx::FlxColor colorOf(const std::vector<int>& rgb) {
    auto at = [&](std::size_t i) { return i < rgb.size() ? std::clamp(rgb[i], 0, 255) : 0; };
    return 0xFF000000u | (static_cast<unsigned>(at(0)) << 16) | (static_cast<unsigned>(at(1)) << 8) |
           static_cast<unsigned>(at(2));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------
PlayState::PlayState() : wiggleShit(flx::make<WiggleEffect>()) {}

PlayState::~PlayState() = default;

int PlayState::tickCount() const {
    return static_cast<int>(tickBase_);
}

// Returns a copy of the notes from unspawnCursor to the end; with 10 notes and a cursor of 4, the
// last 6. Changing the returned list does not change the queue, but the notes themselves are
// shared. The cursor must not be past the end of unspawnNotes.
std::vector<Ref<Note>> PlayState::pendingNotes() const {
    return {unspawnNotes.begin() + static_cast<std::ptrdiff_t>(unspawnCursor), unspawnNotes.end()};
}

// Replaces the whole queue, including the part already passed. The cursor goes back to 0 because
// it indexes the old list; kept as it was, it would skip the first notes of the new one or point
// past its end.
void PlayState::setPendingNotes(const std::vector<Ref<Note>>& list) {
    unspawnNotes = list;
    unspawnCursor = 0;
}

// ---------------------------------------------------------------------------
// Building the play state
// ---------------------------------------------------------------------------
void PlayState::create() {
    // Skins and mods/ files are looked up once for the song's lifetime.
    Paths::beginSongLookups();
    // Whatever was playing before, such as menu music, stops before the song is set up.
    if (auto* m = music()) m->stop();
    practiceMode = false;

    camGame = flx::make<flx::FlxCamera>();
    camHUD = flx::make<flx::FlxCamera>();
    camOther = flx::make<flx::FlxCamera>();
    // The mask clears only the alpha byte and keeps the colour, so these two cameras have a
    // transparent background. An opaque one would cover the game camera beneath them.
    camHUD->bgColor &= 0x00FFFFFFu;
    camOther->bgColor &= 0x00FFFFFFu;
    if (FlxG::cameras) {
        // Order matters: reset() makes camGame the first camera, and the later ones draw over it,
        // the HUD and then camOther on top.
        FlxG::cameras->reset(camGame.get());
        FlxG::cameras->add(camHUD, false);
        FlxG::cameras->add(camOther, false);
    }

    grpNoteSplashes = flx::make<flx::FlxTypedGroup<NoteSplash>>();
    // Objects that name no camera of their own are drawn on camGame, which is why the HUD objects
    // are given camHUD explicitly further down.
    if (FlxG::cameras) FlxG::cameras->defaults = {camGame};
    persistentUpdate = true;
    persistentDraw = true;

    // The fallback has to come before the tempo map and the BPM, which are both read from SONG.
    if (SONG.isNull()) SONG = Song::loadFromJson("tutorial");
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG.get("bpm").asFloat());

    {
        // A row holds the difficulty name in its first slot; anything that is not an array leaves
        // the text empty.
        Dynamic row = CoolUtil::difficultyStuff.at(storyDifficulty);
        storyDifficultyText = row.isArray() ? row.at(0).asString() : std::string();
    }
    detailsText = "Freeplay";
    if (isStoryMode) {
        Dynamic week = WeekData::getCurrentWeek();
        detailsText = "Story Mode: " + (week.isNull() ? std::string() : week.get("weekName").asString());
    }
    detailsPausedText = "Paused - " + detailsText;

    GameOverSubstate::resetVariables();
    const std::string songId = Paths::formatToSongPath(songName());

    Dynamic stageValue = SONG.get("stage");
    curStage = stageValue.isNull() ? std::string() : stageValue.asString();
    FLX_TRACE("stage is: " << (stageValue.isNull() ? std::string("null") : curStage));
    // The song id decides only when the chart names no stage. The id is the formatted path form of
    // the name, so "tavrin-mosk" gives "veskBG", and an id not listed here gives "quorvelBG".
    if (curStage.empty()) {
        if (songId == "kelvash")
            curStage = "tolm";
        else if (songId == "tavrin-mosk" || songId == "pell-hadrow" || songId == "kresh-vollo")
            curStage = "veskBG";
        else if (songId == "zorbrand")
            curStage = "zorbrand";
        else if (songId == "brevlin")
            curStage = "drovan";
        else if (songId == "ostrapel")
            curStage = "mirrel";
        else
            curStage = "quorvelBG";
    }

    // A stage without its file plays with the neutral values of construction.
    StageSpec stageData;
    // If the load throws, stageData stays default-constructed and the isRecord() test below sends
    // the stage to the default branch instead of ending the song.
    try {
        stageData = StageData::getStageFile(curStage);
    } catch (const std::exception& e) {
        FLX_TRACE(e.what());
    }
    if (!stageData.isRecord()) {
        FLX_TRACE("No stage file for " << curStage << ": using the default zoom and positions");
        defaultCamZoom = 1.05;
        isPixelStage = false;
    } else {
        Dynamic zoom = stageData.get("defaultZoom");
        defaultCamZoom = zoom.isNumber() ? zoom.asFloat() : 1.05;
        isPixelStage = stageData.get("isPixelStage").asBool();
        // Overwrites a coordinate only where the stage file supplies it, so a missing key keeps
        // both values and a one-element array such as [770] changes x alone.
        auto pos = [&](const char* key, double& x, double& y) {
            Dynamic p = stageData.get(key);
            if (!p.isArray()) return;
            if (p.size() > 0) x = p.at(0).asFloat();
            if (p.size() > 1) y = p.at(1).asFloat();
        };
        if (ClientPrefs::plimsy && curStage == "zorbrand") {
            BF_X = 150;
            BF_Y = 100;
        } else {
            pos("boyfriend", BF_X, BF_Y);
        }
        pos("girlfriend", GF_X, GF_Y);
        pos("opponent", DAD_X, DAD_Y);
    }
    // Applies the same position when the stage had no readable file, where the branch above did
    // not run.
    if (ClientPrefs::plimsy && curStage == "zorbrand") {
        BF_X = 150;
        BF_Y = 100;
    }

    backgroundGroup = flx::make<flx::FlxGroup>();
    foregroundGroup = flx::make<flx::FlxGroup>();
    buildStage();

    luaDebugGroup = flx::make<flx::FlxGroup>();
    luaDebugGroup->cameras = {camOther};
    add(luaDebugGroup);

    std::optional<std::string> stageScript;
    {
        const std::string rel = "stages/" + curStage + ".lua";
        // The stage name can come straight from the chart, so the path is checked before the disk
        // is touched. A file under mods/ wins over one under assets/.
        if (flx::AssetPath::isSafe(rel)) {
            if (std::filesystem::exists("mods/" + rel))
                stageScript = "mods/" + rel;
            else if (std::filesystem::exists("assets/" + rel))
                stageScript = "assets/" + rel;
        }
    }
    if (curStage == "pollwick") buildPollwickEventLights();
    if (stageScript) luaArray.push_back(flx::make<JambleLua>(*stageScript, this));

    auto found = modchartSprites.find("kabrimLightsBlack");
    // An overlay already registered under this name, for example by the stage script started just
    // above, is kept. Otherwise a black sheet twice the screen size is made, shifted back by half
    // a screen: at 1280x720 it starts at -640,-360 and measures 2560x1440, leaving a margin on all
    // sides when the camera moves or zooms out.
    if (found == modchartSprites.end() || !found->second) {
        auto blackOverlay = flx::make<ModchartSprite>(-FlxG::width * 0.5, -FlxG::height * 0.5);
        blackOverlay->makeGraphic(FlxG::width * 2, FlxG::height * 2, flx::FlxColors::BLACK);
        backgroundGroup->add(blackOverlay);
        blackOverlay->wasAdded = true;
        blackOverlay->isInFront = false;
        modchartSprites["kabrimLightsBlack"] = blackOverlay;
    }
    kabrimLightsBlack = modchartSprites["kabrimLightsBlack"];
    // The overlay starts fully transparent, whoever made it, and shows only once something raises
    // its alpha.
    if (kabrimLightsBlack) kabrimLightsBlack->alpha = 0;

    std::string gfVersion = songText("player3");
    if (gfVersion.empty()) {
        if (curStage == "vorrel")
            gfVersion = "gf-car";
        else if (curStage == "tresk" || curStage == "treskEvil")
            gfVersion = "gf-christmas";
        else if (curStage == "lannet" || curStage == "lannetEvil")
            gfVersion = "gf-pixel";
        else
            gfVersion = "gf";
        // The choice is written back into the chart data, so a later read of player3 finds the
        // character actually used.
        SONG.set("player3", gfVersion);
    }

    add(backgroundGroup);
    if (curStage == "pollwick" && pollwickCityLightsEvent) add(pollwickCityLightsEvent);

    boyfriendGroup = flx::make<flx::FlxGroup>();
    dadGroup = flx::make<flx::FlxGroup>();
    gfGroup = flx::make<flx::FlxGroup>();

    gf = flx::make<Character>(GF_X, GF_Y, gfVersion);
    startCharacterPos(gf.get());
    gf->scrollFactor.set(0.95, 0.95);
    gfGroup->add(gf);

    dad = flx::make<Character>(DAD_X, DAD_Y, songText("player2"));
    // The second argument makes an opponent whose name starts with "gf" begin from the GF position
    // rather than the opponent's.
    startCharacterPos(dad.get(), true);
    dadGroup->add(dad);

    std::string bfId = songText("player1");
    // This preference replaces the player character named in the chart, with a variant for the
    // "zorbrand" stage.
    if (ClientPrefs::plimsy) bfId = curStage == "zorbrand" ? "plimsysmall" : "plimsy";
    boyfriend = flx::make<Boyfriend>(BF_X, BF_Y, bfId);
    startCharacterPos(boyfriend.get());
    boyfriendGroup->add(boyfriend);

    // The camera's starting point is the middle of gf plus her own camera offset, so it is taken
    // after startCharacterPos() has moved her. Missing offset entries count as 0.
    flx::FlxPoint camPos = gf->getGraphicMidpoint();
    camPos.x += gf->cameraPosition.size() > 0 ? gf->cameraPosition[0] : 0;
    camPos.y += gf->cameraPosition.size() > 1 ? gf->cameraPosition[1] : 0;

    // An opponent that is itself a gf stands exactly at the GF position, and the separate gf is
    // hidden so that two do not overlap.
    if (dad->curCharacter.starts_with("gf")) {
        dad->setPosition(GF_X, GF_Y);
        gf->visible = false;
        if (isStoryMode) {
            camPos.x += 300;
            camPos.y -= 30;
            tweenCamIn();
        }
    }

    if (curStage == "vorrel" && fastCar) {
        resetFastCar();
        add(fastCar);
    } else if (curStage == "lannetEvil") {
        add(flx::make<flx::FlxTrail>(Ref<flx::FlxSprite>(dad), flx::FlxGraphicAsset{}, 4, 24, 0.3, 0.069));
    }
    // On other stages gf is still created, because the camera start is computed from her, but this
    // method does not add her group to the state.
    if (curStage == "quorvelBG") add(gfGroup);
    // Later additions draw on top: on "brevlin" the player stands in front of the opponent, on
    // other songs behind.
    if (flx::toLowerAscii(songName()) == "brevlin") {
        add(dadGroup);
        add(boyfriendGroup);
    } else {
        add(boyfriendGroup);
        add(dadGroup);
    }
    // Pieces the current stage did not make are null and skipped. All of these come after the
    // characters and so are drawn over them, with foregroundGroup last and on top.
    for (const auto& front : {lights, foregroundshit})
        if (front) add(front);
    if (audience) add(audience);
    for (const auto& front :
         {lightshd, foregroundshithd, lightscorrupted, foregroundshitcorrupted, foregroundshitpixel})
        if (front) add(front);
    if (lightsvesk) add(lightsvesk);
    if (ringfront) add(ringfront);
    if (tint) add(tint);
    if (blackBars) add(blackBars);
    add(foregroundGroup);

    // Dialogue: only the packaged assets are consulted.
    {
        const std::string path = Paths::getPath("data/" + songId + "/dialogue.json", flx::AssetType::TEXT);
        // A broken dialogue file costs the dialogue, not the song.
        if (flx::Assets::exists(path, flx::AssetType::TEXT)) {
            try {
                dialogueJson = DialogueBoxTrelk::parseDialogue(path);
            } catch (const std::exception& e) {
                FLX_TRACE("Skipping the dialogue: " << e.what());
                flx::showMessageBox("Error", std::string("Could not read the dialogue: ") + e.what());
            }
        }
        const std::string txt =
            Paths::getPath("data/" + songId + "/" + songId + "Dialogue.txt", flx::AssetType::TEXT);
        if (flx::Assets::exists(txt, flx::AssetType::TEXT)) dialogue = CoolUtil::coolTextFile(txt);
    }

    // The song clock starts well below zero, which leaves room for an intro before the first beat.
    Conductor::songPosition = -5000;

    strumLine = flx::make<flx::FlxSprite>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, 50);
    strumLine->makeGraphic(FlxG::width, 10);
    if (ClientPrefs::downScroll) strumLine->y = FlxG::height - 150;
    strumLine->scrollFactor.set(0, 0);

    // The text is built before the time bar because the bar takes its position from it, but it is
    // added after the bar so that the time is drawn over the fill.
    timeTxt = flx::make<flx::FlxText>(STRUM_X + FlxG::width / 2.0 - 248, 20, 400, "", 32);
    timeTxt->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, "center",
                       flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    timeTxt->scrollFactor.set(0, 0);
    timeTxt->alpha = 0;
    timeTxt->setBorderSize(2);
    timeTxt->visible = !ClientPrefs::hideTime;
    if (ClientPrefs::downScroll) timeTxt->y = FlxG::height - 45;

    timeBarBG = flx::make<flx::FlxSprite>(timeTxt->x, timeTxt->y + timeTxt->height / 4);
    timeBarBG->loadGraphic(Paths::image("timeBar"));
    timeBarBG->scrollFactor.set(0, 0);
    timeBarBG->alpha = 0;
    timeBarBG->visible = !ClientPrefs::hideTime;
    timeBarBG->color = flx::FlxColors::BLACK;
    add(timeBarBG);

    // The bar sits 4 pixels inside its background on every side, hence 8 off each dimension. It
    // reads songPercent through the captured this, in the range 0 to 1, so it must not be updated
    // after the state is gone.
    timeBar = flx::make<flx::FlxBar>(
        timeBarBG->x + 4, timeBarBG->y + 4, flx::FlxBarFillDirection::LEFT_TO_RIGHT,
        static_cast<int>(timeBarBG->width - 8), static_cast<int>(timeBarBG->height - 8),
        [this] { return songPercent; }, 0, 1);
    timeBar->scrollFactor.set(0, 0);
    timeBar->createFilledBar(0xFF000000u, 0xFFFFFFFFu);
    timeBar->numDivisions = 800;
    timeBar->alpha = 0;
    timeBar->visible = !ClientPrefs::hideTime;
    add(timeBar);
    add(timeTxt);

    strumLineNotes = flx::make<flx::FlxTypedGroup<StrumNote>>();
    add(strumLineNotes);
    add(grpNoteSplashes);
    {
        // One transparent splash is built here, so that the cost of the first one falls in loading
        // rather than in the middle of play.
        auto warm = flx::make<NoteSplash>(100, 100, 0);
        grpNoteSplashes->add(warm);
        warm->alpha = 0;
    }
    opponentStrums = flx::make<flx::FlxTypedGroup<StrumNote>>();
    playerStrums = flx::make<flx::FlxTypedGroup<StrumNote>>();

    // Has to run before the script loops and the camera assignments below: notes is dereferenced
    // there.
    generateSong(songName());

    // The map keys are unique, so a note type used by many notes starts its script once. A type
    // called "Foo" looks for mods/custom_notetypes/Foo.lua, and having no such file is fine.
    for (const auto& [type, used] : noteTypeMap) {
        (void)used;
        const std::string rel = "custom_notetypes/" + type + ".lua";
        if (flx::AssetPath::isSafe(rel) && std::filesystem::exists("mods/" + rel))
            luaArray.push_back(flx::make<JambleLua>("mods/" + rel, this));
    }
    for (const auto& [event, used] : eventPushedMap) {
        (void)used;
        const std::string rel = "custom_events/" + event + ".lua";
        if (flx::AssetPath::isSafe(rel) && std::filesystem::exists("mods/" + rel))
            luaArray.push_back(flx::make<JambleLua>("mods/" + rel, this));
    }
    // The names were needed only to find the scripts, so both maps are emptied once those are
    // running.
    noteTypeMap.clear();
    eventPushedMap.clear();

    camFollowPos = flx::make<flx::FlxObject>(0, 0, 1, 1);
    // The default start is set first, and the values left by a previous state then replace it. The
    // object swap must come before add() and follow() below, or the camera would track the
    // discarded object.
    snapCamFollowToPos(camPos.x, camPos.y);
    if (prevCamFollow) {
        camFollow = *prevCamFollow;
        prevCamFollow.reset();
    }
    if (prevCamFollowPos) {
        camFollowPos = prevCamFollowPos;
        prevCamFollowPos = nullptr;
    }
    add(camFollowPos);
    camGame->follow(camFollowPos, flx::FlxCameraFollowStyle::LOCKON, 1);
    camGame->zoom = defaultCamZoom;
    camGame->focusOn(camFollow);
    // Updates receive the real time since the last frame instead of a fixed step.
    FlxG::fixedTimestep = false;

    healthBarBG = flx::make<AttachedSprite>(std::string("healthBar"));
    healthBarBG->y = FlxG::height * 0.89;
    healthBarBG->screenCenter(flx::FlxAxes::X);
    healthBarBG->scrollFactor.set(0, 0);
    healthBarBG->visible = !ClientPrefs::hideHud;
    // These offsets mirror the 4 pixels by which the bar is inset below, so the background stays
    // in place once it tracks the bar.
    healthBarBG->xAdd = -4;
    healthBarBG->yAdd = -4;
    add(healthBarBG);
    if (ClientPrefs::downScroll) healthBarBG->y = FlxG::height * 0.11;

    // Created after the downscroll adjustment because it copies the background's position. It
    // fills from the right over a range of 0 to 2: at health 1.5, the right three quarters are
    // filled.
    healthBar = flx::make<flx::FlxBar>(
        healthBarBG->x + 4, healthBarBG->y + 4, flx::FlxBarFillDirection::RIGHT_TO_LEFT,
        static_cast<int>(healthBarBG->width - 8), static_cast<int>(healthBarBG->height - 8),
        [this] { return health; }, 0, 2);
    healthBar->scrollFactor.set(0, 0);
    healthBar->visible = !ClientPrefs::hideHud;
    add(healthBar);
    healthBarBG->sprTracker = healthBar;

    iconP1 = flx::make<HealthIcon>(boyfriend->healthIcon, true);
    iconP1->y = healthBar->y - iconP1->height / 2;
    iconP1->visible = !ClientPrefs::hideHud;
    add(iconP1);
    iconP2 = flx::make<HealthIcon>(dad->healthIcon, false);
    iconP2->y = healthBar->y - iconP2->height / 2;
    iconP2->visible = !ClientPrefs::hideHud;
    add(iconP2);
    // This difficulty hides the bar and the icons, whatever hideHud says. The objects still exist,
    // so code that uses them needs no null check. It must follow the visibility lines above, which
    // would otherwise show them again.
    if (storyDifficulty == 3) {
        healthBar->visible = false;
        healthBarBG->visible = false;
        iconP2->visible = false;
        iconP1->visible = false;
    }
    reloadHealthBarColors();

    scoreTxt = flx::make<flx::FlxText>(0, healthBarBG->y + 36, FlxG::width, "", 20);
    scoreTxt->setFormat(Paths::font("vcr.ttf"), 20, flx::FlxColors::WHITE, "center",
                        flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    scoreTxt->scrollFactor.set(0, 0);
    scoreTxt->setBorderSize(1.25);
    scoreTxt->visible = !ClientPrefs::hideHud;
    add(scoreTxt);

    // Equal margins of 400 keep the centred text in the middle: on a 1280-pixel screen it spans
    // 400 to 880.
    botplayTxt = flx::make<flx::FlxText>(400, timeBarBG->y + 55, FlxG::width - 800, "BOTPLAY", 32);
    botplayTxt->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, "center",
                          flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    botplayTxt->scrollFactor.set(0, 0);
    botplayTxt->setBorderSize(1.25);
    botplayTxt->visible = cpuControlled;
    add(botplayTxt);
    if (ClientPrefs::downScroll) botplayTxt->y = timeBarBG->y - 78;

    // Without this the HUD would fall back to the default camera and move and zoom with the stage.
    const std::vector<Ref<flx::FlxCamera>> hud{camHUD};
    strumLineNotes->cameras = hud;
    grpNoteSplashes->cameras = hud;
    notes->cameras = hud;
    healthBar->cameras = hud;
    healthBarBG->cameras = hud;
    iconP1->cameras = hud;
    iconP2->cameras = hud;
    scoreTxt->cameras = hud;
    botplayTxt->cameras = hud;
    timeBar->cameras = hud;
    timeBarBG->cameras = hud;
    timeTxt->cameras = hud;

    // This song starts with the health bar full, as 2 is the top of its range.
    if (flx::toLowerAscii(songName()) == "kelvash") health = 2;
    startingSong = true;
    updateTime = true;

    {
        // The song's own script starts last, when the characters, notes and HUD already exist; the
        // stage script above started before the characters were made.
        const std::string rel = "data/" + songId + "/script.lua";
        std::optional<std::string> songScript;
        if (flx::AssetPath::isSafe(rel)) {
            if (std::filesystem::exists("mods/" + rel))
                songScript = "mods/" + rel;
            else if (std::filesystem::exists("assets/" + rel))
                songScript = "assets/" + rel;
        }
        if (songScript) luaArray.push_back(flx::make<JambleLua>(*songScript, this));
    }

    const std::string introKey = Paths::formatToSongPath(curSong);
    // Freeplay, and a story song whose intro was already picked, skip the cutscene table.
    // "kelvash" plays its video here even so.
    if (!isStoryMode || seenCutscene) {
        if (flx::toLowerAscii(songName()) == "kelvash")
            videoIntro("zimmet/kelvash");
        else
            startCountdown();
    } else {
        static const std::map<std::string, std::pair<const char*, const char*>> videos{
            {"tavrin-mosk", {"week2/subtitles/1", "week2/Week 2 Cutscene 1 GAME"}},
            {"zell-ka-prond", {"subtitles/Week 1 Cutscene 3 GAME", "Week 1 Cutscene 3 GAME"}},
            {"wibbo-drall", {"subtitles/Week 1 Cutscene 1 GAME", "Week 1 Cutscene 1 GAME"}},
            {"pell-hadrow", {"week2/subtitles/2", "week2/Week 2 Cutscene 2 GAME"}},
            {"sorn-peld", {"subtitles/Week 1 Cutscene 2 GAME", "Week 1 Cutscene 2 GAME"}},
            {"kresh-vollo", {"week2/subtitles/prologue", "week2/Week 2 Prologue GAME"}},
        };
        // Songs without an entry just fade in. With subtitles on, "tavrin-mosk" plays
        // "week2/subtitles/1"; with them off, it plays the second name of the pair.
        auto v = videos.find(introKey);
        if (v != videos.end())
            videoIntro(ClientPrefs::subtitles ? v->second.first : v->second.second);
        else
            fadeIn();
        seenCutscene = true;
    }

    RecalculateRating();
    CoolUtil::precacheSound("missnote1");
    CoolUtil::precacheSound("missnote2");
    CoolUtil::precacheSound("missnote3");
    DiscordClient::changePresence(detailsText, songName() + " (" + storyDifficultyText + ")",
                                  iconP2->getCharacter());
    MusicBeatState::create();
}

void PlayState::addTextToDebug(const std::string& text) {
    // The script host writes the line to the log; here it goes on screen.
    if (luaDebugGroup) DebugLuaText::addTo(luaDebugGroup.get(), text);
}

// The first colour is the empty part and the second the fill, so the opponent's colour shows on
// the left and the player's grows from the right. Does nothing until the bar and both characters
// exist.
void PlayState::reloadHealthBarColors() {
    if (!healthBar || !dad || !boyfriend) return;
    healthBar->createFilledBar(colorOf(dad->healthColorArray), colorOf(boyfriend->healthColorArray));
    healthBar->updateBar();
}

// Builds a character ahead of time and keeps it hidden in its group, so that a later change need
// not load it mid-song. Type 0 is the player, 1 the opponent and 2 gf; other values do nothing. A
// name already in the map, or a group not yet made, also returns early, so a repeated request adds
// no second copy.
void PlayState::addCharacterToList(const std::string& newCharacter, int type) {
    Ref<Character> made;
    switch (type) {
        case 0:
            if (boyfriendMap.count(newCharacter) || !boyfriendGroup) return;
            {
                auto bf = flx::make<Boyfriend>(BF_X, BF_Y, newCharacter);
                boyfriendMap[newCharacter] = bf;
                boyfriendGroup->add(bf);
                made = bf;
            }
            break;
        case 1:
            if (dadMap.count(newCharacter) || !dadGroup) return;
            made = flx::make<Character>(DAD_X, DAD_Y, newCharacter);
            dadMap[newCharacter] = made;
            dadGroup->add(made);
            break;
        case 2:
            if (gfMap.count(newCharacter) || !gfGroup) return;
            made = flx::make<Character>(GF_X, GF_Y, newCharacter);
            made->scrollFactor.set(0.95, 0.95);
            gfMap[newCharacter] = made;
            gfGroup->add(made);
            break;
        default:
            return;
    }
    // Each path that reaches this point has set made; the others returned above.
    startCharacterPos(made.get());
    made->visible = false;
}

// Adds the character's own offset to where it stands: at x 400 with an offset of [10, -20], x
// becomes 410 and y drops by 20. The offset is added, not assigned, so a second call without
// resetting the position would shift the character again.
void PlayState::startCharacterPos(Character* ch, bool gfCheck) {
    if (!ch) return;
    if (gfCheck && ch->curCharacter.starts_with("gf")) ch->setPosition(GF_X, GF_Y);
    ch->x += ch->positionArray.size() > 0 ? ch->positionArray[0] : 0;
    ch->y += ch->positionArray.size() > 1 ? ch->positionArray[1] : 0;
}

// ---------------------------------------------------------------------------
// Scripts, teardown
// ---------------------------------------------------------------------------
void PlayState::destroy() {
    // A video still playing must never call back into a dead state.
    if (videoCurrentlyPlaying) videoCurrentlyPlaying->destroy();
    // Nor the music, which outlives the song: a way out that leaves it
    // loaded (a switch that only stops it) must not end this song later.
    if (auto* m = music()) m->onComplete = nullptr;
    // Makes removeLua() do nothing from here on, so a script that closes itself during the loop
    // does not shift the entries still to be visited.
    preventLuaRemove = true;
    // The count is fixed first, so a script added by an onDestroy handler is not visited; the
    // second bound guards against a list that became shorter.
    const std::size_t count = luaArray.size();
    for (std::size_t i = 0; i < count && i < luaArray.size(); ++i) {
        // This reference keeps the script alive through both calls, whatever happens to the list.
        // onDestroy comes before stop() so that the script can still run its handler.
        Ref<JambleLua> lua = luaArray[i];
        if (!lua) continue;
        lua->call("onDestroy", {});
        lua->stop();
    }
    luaArray.clear();
    // Ends the lookup period that create() opened, so the next song searches for its files afresh.
    Paths::endSongLookups();
    MusicBeatState::destroy();
}

// Stops a running volume fade on the music and lets go of the tween, so that it no longer changes
// the volume and is not cancelled twice. Without music there is nothing to do.
void PlayState::cancelFadeTween() {
    auto* m = music();
    if (!m) return;
    if (m->fadeTween) m->fadeTween->cancel();
    m->fadeTween = nullptr;
}

// Finds the script by pointer identity and drops the list's reference to it; a script not in the
// list is ignored. That reference may be the last one, so a caller still using the script must
// hold its own.
void PlayState::removeLua(JambleLua* lua) {
    if (preventLuaRemove || !lua) return;
    auto it = std::find_if(luaArray.begin(), luaArray.end(),
                           [lua](const Ref<JambleLua>& l) { return l.get() == lua; });
    if (it != luaArray.end()) luaArray.erase(it);
}

// Sends an event to the open scripts in list order and returns the last answer that is not
// Function_Continue. No answer ends the pass early: if three scripts return Continue, Stop and
// Continue, all three run and the result is Stop. With no scripts the result is Function_Continue.
Dynamic PlayState::callOnLuas(const std::string& event, const std::vector<Dynamic>& args) {
    Dynamic returnVal(JambleLua::Function_Continue);
    // The hosts as the call found them: one that stops during the pass leaves
    // the list, and must not make the next one miss the event.
    const std::vector<Ref<JambleLua>> hosts = luaArray;
    for (const Ref<JambleLua>& lua : hosts) {
        // An earlier script in this same pass may have closed this one, and the copied list would
        // still hold it.
        if (!lua || lua->closed) continue;
        Dynamic ret = lua->call(event, args);
        auto v = answerValue(ret);
        // A reply from which answerValue() gets no value also replaces the result, as does any
        // value other than Continue.
        if (!v || !(*v == JambleLua::Function_Continue)) returnVal = ret;
    }
    return returnVal;
}

// Sets a variable in the scripts open at this moment; one started later does not receive it. The
// list is copied for the same reason as in callOnLuas().
void PlayState::setOnLuas(const std::string& variable, const Dynamic& arg) {
    const std::vector<Ref<JambleLua>> hosts = luaArray;
    for (const Ref<JambleLua>& lua : hosts)
        if (lua && !lua->closed) lua->set(variable, arg);
}
