#include "play/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "objects/AttachedSprite.hpp"
#include "objects/BGSprite.hpp"
#include "objects/BackgroundDancer.hpp"
#include "objects/BackgroundGirls.hpp"
#include "objects/Boyfriend.hpp"
#include "objects/Character.hpp"
#include "scripting/DebugLuaText.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "cutscenes/DialogueBox.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "core/DiscordClient.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "play/GameOverSubstate.hpp"
#include "objects/HealthIcon.hpp"
#include "core/Highscore.hpp"
#include "scripting/JambleLua.hpp"
#include "play/LoadingState.hpp"
#include "scripting/ModchartSprite.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "core/Paths.hpp"
#include "play/PauseSubState.hpp"
#include "core/PlayerSettings.hpp"
#include "cutscenes/QuorvelEndState.hpp"
#include "chart/Song.hpp"
#include "chart/StageData.hpp"
#include "objects/StrumNote.hpp"
#include "cutscenes/VeskEndStateNew.hpp"
#include "chart/WeekData.hpp"
#include "play/WendrelPause.hpp"
#include "objects/WiggleEffect.hpp"
#include "core/StringUtil.hpp"
#include "assets/AssetPath.hpp"
#include "assets/Assets.hpp"
#include "core/FlxG.hpp"
#include "display/FlxObject.hpp"
#include "core/FlxRandom.hpp"
#include "app/FlxSubState.hpp"
#include "app/FlxTransitionableState.hpp"
#include "core/Registry.hpp"
#include "core/Trace.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "display/FlxTrail.hpp"
#include "chart/ChartNoteEntry.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "platform/MessageBox.hpp"
#include "save/FlxSave.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;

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
std::optional<flx::FlxPoint> PlayState::prevCamFollow;
Ref<flx::FlxObject> PlayState::prevCamFollowPos;
bool PlayState::practiceMode = false;
bool PlayState::usedPractice = false;
bool PlayState::changedDifficulty = false;
bool PlayState::cpuControlled = false;
int PlayState::campaignScore = 0;
int PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int PlayState::deathCounter = 0;

namespace {

const char* const SING_ANIMS[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};

bool startsWith(const std::string& s, std::string_view p) {
    return s.rfind(p, 0) == 0;
}
bool endsWith(const std::string& s, std::string_view p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
std::string animName(const flx::FlxSprite* s) {
    return s ? s->animation.name() : std::string();
}
bool hasAnim(const flx::FlxSprite* s) {
    return s && s->animation.curAnim != nullptr;
}

// The chart's text value, "" when absent.
std::string songText(const char* key) {
    Dynamic v = PlayState::SONG.get(key);
    return v.isNull() ? std::string() : v.asString();
}
std::string songName() {
    return songText("song");
}
double songSpeed() {
    return PlayState::SONG.get("speed").asFloat();
}
double roundedSpeed() {
    return std::floor(songSpeed() * 100 + 0.5) / 100;
}

Dynamic sectionAt(int index) {
    Dynamic notes = PlayState::SONG.get("notes");
    if (!notes.isArray() || index < 0 || index >= notes.size()) return Dynamic();
    return notes.at(index);
}

// Leading decimal (or 0x hex) integer of a text; 0 when none leads.
int parseIntLoose(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    long v = std::strtol(p, &end, (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? 16 : 10);
    if (end == p) return 0;
    return static_cast<int>(v);
}

// The numeric value of a script answer; nullopt for an absent answer.
std::optional<double> answerValue(const Dynamic& v) {
    switch (v.type()) {
        case Dynamic::Type::Null:
            return std::nullopt;
        case Dynamic::Type::Bool:
            return v.asBool() ? 1.0 : 0.0;
        case Dynamic::Type::Int:
        case Dynamic::Type::Float:
            return v.asFloat();
        case Dynamic::Type::String: {
            const char* p = v.str().c_str();
            char* end = nullptr;
            double d = std::strtod(p, &end);
            return end == p ? 0.0 : d;
        }
        default:
            return 0.0;
    }
}
bool isStop(const Dynamic& v) {
    auto n = answerValue(v);
    return n && *n == JambleLua::Function_Stop;
}

flx::FlxColor colorOf(const std::vector<int>& rgb) {
    auto at = [&](std::size_t i) { return i < rgb.size() ? std::clamp(rgb[i], 0, 255) : 0; };
    return 0xFF000000u | (static_cast<unsigned>(at(0)) << 16) | (static_cast<unsigned>(at(1)) << 8) |
           static_cast<unsigned>(at(2));
}

void removeNote(flx::FlxTypedGroup<Note>* group, const Ref<Note>& note) {
    if (!note) return;
    note->kill();
    if (group) group->remove(note, true);
    note->destroy();
}

Controls* player1Controls() {
    return PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
}

flx::FlxSound* music() {
    return FlxG::sound ? FlxG::sound->music.get() : nullptr;
}

bool keyJustPressed(int key) {
    return FlxG::keys && FlxG::keys->justPressed(key);
}

int storyMenuWeek() {
    return PlaySession::curWeek;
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

std::vector<Ref<Note>> PlayState::pendingNotes() const {
    return {unspawnNotes.begin() + static_cast<std::ptrdiff_t>(unspawnCursor), unspawnNotes.end()};
}

void PlayState::setPendingNotes(const std::vector<Ref<Note>>& list) {
    unspawnNotes = list;
    unspawnCursor = 0;
}

// ---------------------------------------------------------------------------
// Building the play state
// ---------------------------------------------------------------------------
void PlayState::create() {
    if (auto* m = music()) m->stop();
    practiceMode = false;

    camGame = flx::make<flx::FlxCamera>();
    camHUD = flx::make<flx::FlxCamera>();
    camOther = flx::make<flx::FlxCamera>();
    camHUD->bgColor &= 0x00FFFFFFu;
    camOther->bgColor &= 0x00FFFFFFu;
    if (FlxG::cameras) {
        FlxG::cameras->reset(camGame.get());
        FlxG::cameras->add(camHUD, false);
        FlxG::cameras->add(camOther, false);
    }

    grpNoteSplashes = flx::make<flx::FlxTypedGroup<NoteSplash>>();
    if (FlxG::cameras) FlxG::cameras->defaults = {camGame};
    persistentUpdate = true;
    persistentDraw = true;

    if (SONG.isNull()) SONG = Song::loadFromJson("tutorial");
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG.get("bpm").asFloat());

    {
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
    if (found == modchartSprites.end() || !found->second) {
        auto blackOverlay = flx::make<ModchartSprite>(-FlxG::width * 0.5, -FlxG::height * 0.5);
        blackOverlay->makeGraphic(FlxG::width * 2, FlxG::height * 2, flx::FlxColors::BLACK);
        backgroundGroup->add(blackOverlay);
        blackOverlay->wasAdded = true;
        blackOverlay->isInFront = false;
        modchartSprites["kabrimLightsBlack"] = blackOverlay;
    }
    kabrimLightsBlack = modchartSprites["kabrimLightsBlack"];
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
    startCharacterPos(dad.get(), true);
    dadGroup->add(dad);

    std::string bfId = songText("player1");
    if (ClientPrefs::plimsy) bfId = curStage == "zorbrand" ? "plimsysmall" : "plimsy";
    boyfriend = flx::make<Boyfriend>(BF_X, BF_Y, bfId);
    startCharacterPos(boyfriend.get());
    boyfriendGroup->add(boyfriend);

    flx::FlxPoint camPos = gf->getGraphicMidpoint();
    camPos.x += gf->cameraPosition.size() > 0 ? gf->cameraPosition[0] : 0;
    camPos.y += gf->cameraPosition.size() > 1 ? gf->cameraPosition[1] : 0;

    if (startsWith(dad->curCharacter, "gf")) {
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
    if (curStage == "quorvelBG") add(gfGroup);
    if (flx::toLowerAscii(songName()) == "brevlin") {
        add(dadGroup);
        add(boyfriendGroup);
    } else {
        add(boyfriendGroup);
        add(dadGroup);
    }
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

    Conductor::songPosition = -5000;

    strumLine = flx::make<flx::FlxSprite>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, 50);
    strumLine->makeGraphic(FlxG::width, 10);
    if (ClientPrefs::downScroll) strumLine->y = FlxG::height - 150;
    strumLine->scrollFactor.set(0, 0);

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
        auto warm = flx::make<NoteSplash>(100, 100, 0);
        grpNoteSplashes->add(warm);
        warm->alpha = 0;
    }
    opponentStrums = flx::make<flx::FlxTypedGroup<StrumNote>>();
    playerStrums = flx::make<flx::FlxTypedGroup<StrumNote>>();

    generateSong(songName());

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
    noteTypeMap.clear();
    eventPushedMap.clear();

    camFollowPos = flx::make<flx::FlxObject>(0, 0, 1, 1);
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
    FlxG::fixedTimestep = false;

    healthBarBG = flx::make<AttachedSprite>(std::string("healthBar"));
    healthBarBG->y = FlxG::height * 0.89;
    healthBarBG->screenCenter(flx::FlxAxes::X);
    healthBarBG->scrollFactor.set(0, 0);
    healthBarBG->visible = !ClientPrefs::hideHud;
    healthBarBG->xAdd = -4;
    healthBarBG->yAdd = -4;
    add(healthBarBG);
    if (ClientPrefs::downScroll) healthBarBG->y = FlxG::height * 0.11;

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

    botplayTxt = flx::make<flx::FlxText>(400, timeBarBG->y + 55, FlxG::width - 800, "BOTPLAY", 32);
    botplayTxt->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, "center",
                          flx::FlxTextBorderStyle::OUTLINE, flx::FlxColors::BLACK);
    botplayTxt->scrollFactor.set(0, 0);
    botplayTxt->setBorderSize(1.25);
    botplayTxt->visible = cpuControlled;
    add(botplayTxt);
    if (ClientPrefs::downScroll) botplayTxt->y = timeBarBG->y - 78;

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

    if (flx::toLowerAscii(songName()) == "kelvash") health = 2;
    startingSong = true;
    updateTime = true;

    {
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

void PlayState::reloadHealthBarColors() {
    if (!healthBar || !dad || !boyfriend) return;
    healthBar->createFilledBar(colorOf(dad->healthColorArray), colorOf(boyfriend->healthColorArray));
    healthBar->updateBar();
}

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
    startCharacterPos(made.get());
    made->visible = false;
}

void PlayState::startCharacterPos(Character* ch, bool gfCheck) {
    if (!ch) return;
    if (gfCheck && startsWith(ch->curCharacter, "gf")) ch->setPosition(GF_X, GF_Y);
    ch->x += ch->positionArray.size() > 0 ? ch->positionArray[0] : 0;
    ch->y += ch->positionArray.size() > 1 ? ch->positionArray[1] : 0;
}

// Intros: each sets inCutscene and ends in startCountdown (directly or
// through the fade-in).
void PlayState::videoIntro(const std::string& name) {
    std::string file;
    const std::string rel = "videos/" + name + ".mp4";
    if (flx::AssetPath::isSafe(rel) && std::filesystem::exists("mods/" + rel)) {
        file = "mods/" + rel;
    } else {
        try {
            const std::string p = Paths::video(name);
            if (!p.empty() && std::filesystem::exists(p)) file = p;
        } catch (const std::exception& e) {
            FLX_TRACE(e.what());
        }
    }
    if (file.empty()) {
        fadeIn();
        return;
    }
    inCutscene = true;
    auto backdrop = flx::make<flx::FlxSprite>(-FlxG::width, -FlxG::height);
    backdrop->makeGraphic(FlxG::width * 3, FlxG::height * 3, flx::FlxColors::BLACK);
    backdrop->scrollFactor.set(0, 0);
    add(backdrop);
    videoCurrentlyPlaying = flx::make<FlxVideo>(file);
    isVideoCurrentlyPlaying = true;
    videoCurrentlyPlaying->finishCallback = [this, backdrop] {
        remove(Ref<flx::FlxBasic>(backdrop));
        fadeIn();
        isVideoCurrentlyPlaying = false;
    };
}

void PlayState::fadeIn() {
    inCutscene = true;
    const double zoom = camGame ? camGame->zoom : 1;
    auto blackScreen = flx::make<flx::FlxSprite>(-FlxG::width * zoom, -FlxG::height * zoom);
    blackScreen->makeGraphic(FlxG::width * 3, FlxG::height * 3, flx::FlxColors::BLACK);
    if (camHUD) blackScreen->cameras = {camHUD};
    add(blackScreen);
    flx::make<flx::FlxTimer>()->start(2, [this, blackScreen](flx::FlxTimer*) {
        flx::TweenOptions opts;
        opts.ease = flx::FlxEase::circOut;
        opts.onComplete = [this](flx::FlxTween*) { startCountdown(); };
        flx::FlxTween::tween(Ref<flx::Object>(blackScreen), {{"alpha", 0}}, 1, opts);
    });
}

void PlayState::startDialogue(const Dynamic& dialogueFile, const std::optional<std::string>& song) {
    // No file, or one without lines, goes straight to the countdown.
    const Dynamic lines = dialogueFile.isRecord() ? dialogueFile.get("dialogue") : Dynamic();
    if (!lines.isArray() || lines.size() < 1) {
        startCountdown();
        return;
    }
    inCutscene = true;
    CoolUtil::precacheSound("dialogue");
    CoolUtil::precacheSound("dialogueClose");
    Ref<DialogueBoxTrelk> box;
    try {
        box = flx::make<DialogueBoxTrelk>(dialogueFile, song);
    } catch (const std::exception& e) {
        // A box whose portraits or art are missing: say so and play on.
        FLX_TRACE("Could not open the dialogue: " << e.what());
        flx::showMessageBox("Error", std::string("Could not open the dialogue: ") + e.what());
        startCountdown();
        return;
    }
    box->scrollFactor.set(0, 0);
    box->finishThing = [this] { startCountdown(); };
    box->nextDialogueThing = [this] { startNextDialogue(); };
    if (camHUD) box->cameras = {camHUD};
    add(box);
}

void PlayState::lannetIntro(const Dynamic& dialogueBox) {
    inCutscene = true;
    Ref<DialogueBox> box(dynamic_cast<DialogueBox*>(dialogueBox.asObject()));

    auto blackScreen = flx::make<flx::FlxSprite>(-100, -100);
    blackScreen->makeGraphic(FlxG::width * 2, FlxG::height * 2, flx::FlxColors::BLACK);
    blackScreen->scrollFactor.set(0, 0);
    add(blackScreen);

    auto red = flx::make<flx::FlxSprite>(-100, -100);
    red->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFFFF1B31u);
    red->scrollFactor.set(0, 0);

    auto senpaiEvil = flx::make<flx::FlxSprite>();
    if (auto atlas = Paths::getSparrowAtlas("zembo/plenkoCrazy")) senpaiEvil->setFrames(atlas);
    senpaiEvil->animation.addByPrefix("idle", "Plenko Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(static_cast<int>(senpaiEvil->width * 6));
    senpaiEvil->scrollFactor.set(0, 0);
    senpaiEvil->updateHitbox();
    senpaiEvil->screenCenter();
    senpaiEvil->x += 300;

    const std::string songId = Paths::formatToSongPath(songName());
    if (songId == "sorrath" || songId == "spindrel") remove(Ref<flx::FlxBasic>(blackScreen));
    if (songId == "spindrel") {
        add(red);
        if (camHUD) camHUD->visible = false;
    }

    flx::make<flx::FlxTimer>()->start(
        0.3, [this, box, blackScreen, red, senpaiEvil, songId](flx::FlxTimer* tmr) {
            blackScreen->alpha -= 0.15;
            if (blackScreen->alpha > 0) {
                tmr->reset(0.3);
                return;
            }
            if (box) {
                if (songId == "spindrel") {
                    add(senpaiEvil);
                    senpaiEvil->alpha = 0;
                    flx::make<flx::FlxTimer>()->start(0.3, [this, box, red, senpaiEvil](flx::FlxTimer* swag) {
                        senpaiEvil->alpha += 0.15;
                        if (senpaiEvil->alpha < 1) {
                            swag->reset(0.3);
                            return;
                        }
                        senpaiEvil->animation.play("idle");
                        if (FlxG::sound) {
                            FlxG::sound->play(Paths::sound("Plenko_Dies"), 1, false, true,
                                              [this, box, red, senpaiEvil] {
                                                  // The sound may outlive the song.
                                                  if (FlxG::state() != this) return;
                                                  remove(Ref<flx::FlxBasic>(senpaiEvil));
                                                  remove(Ref<flx::FlxBasic>(red));
                                                  if (!camGame) return;
                                                  camGame->fade(
                                                      flx::FlxColors::WHITE, 0.01, true,
                                                      [this, box] {
                                                          add(box);
                                                          if (camHUD) camHUD->visible = true;
                                                      },
                                                      true);
                                              });
                        }
                        flx::make<flx::FlxTimer>()->start(3.2, [this](flx::FlxTimer*) {
                            if (camGame) camGame->fade(flx::FlxColors::WHITE, 1.6, false);
                        });
                    });
                } else {
                    add(box);
                }
            } else {
                startCountdown();
            }
            remove(Ref<flx::FlxBasic>(blackScreen));
        });
}

void PlayState::startNextDialogue() {
    ++dialogueCount;
    callOnLuas("onNextDialogue", {Dynamic(dialogueCount)});
}

// ---------------------------------------------------------------------------
// Countdown, song start and clock sync
// ---------------------------------------------------------------------------
void PlayState::startCountdown() {
    if (startedCountdown) {
        callOnLuas("onStartCountdown", {});
        return;
    }
    inCutscene = false;
    if (isStop(callOnLuas("onStartCountdown", {}))) return;

    generateStaticArrows(0);
    generateStaticArrows(1);
    for (int i = 0; i < playerStrums->length(); ++i) {
        const auto& s = playerStrums->members[static_cast<std::size_t>(i)];
        if (!s) continue;
        setOnLuas("defaultPlayerStrumX" + std::to_string(i), s->x);
        setOnLuas("defaultPlayerStrumY" + std::to_string(i), s->y);
    }
    for (int i = 0; i < opponentStrums->length(); ++i) {
        const auto& s = opponentStrums->members[static_cast<std::size_t>(i)];
        if (!s) continue;
        setOnLuas("defaultOpponentStrumX" + std::to_string(i), s->x);
        setOnLuas("defaultOpponentStrumY" + std::to_string(i), s->y);
        if (ClientPrefs::middleScroll) s->visible = false;
    }

    startedCountdown = true;
    Conductor::songPosition = -Conductor::crochet * 5;
    setOnLuas("startedCountdown", true);

    countdownCounter_ = 0;
    startTimer = flx::make<flx::FlxTimer>();
    startTimer->start(
        Conductor::crochet / 1000, [this](flx::FlxTimer* t) { countdownTick(t); }, 5);
}

void PlayState::countdownTick(flx::FlxTimer* timer) {
    const int left = timer ? timer->loopsLeft() : 0;
    // A speed of 0 (the "Set GF Speed" event) means the spectator never dances.
    if (gf && gfSpeed > 0 && left % gfSpeed == 0) gf->dance();
    auto opponentMayDance = [&](bool needIdle) {
        if (!dad || !hasAnim(dad.get()) || dad->specialAnim) return false;
        if (startsWith(animName(dad.get()), "sing")) return false;
        if (needIdle)
            return dad->danceIdle && !startsWith(dad->curCharacter, "gf") && dad->curCharacter != "ombri";
        return true;
    };
    if (left % 2 != 0) {
        if (opponentMayDance(true)) dad->dance();
    } else {
        if (boyfriend && hasAnim(boyfriend.get()) && !startsWith(animName(boyfriend.get()), "sing") &&
            !boyfriend->specialAnim)
            boyfriend->dance();
        if (opponentMayDance(false)) dad->dance();
    }

    const bool pixel = curStage == "lannet" || curStage == "lannetEvil";
    const std::vector<std::string> images =
        pixel ? std::vector<std::string>{"zembo/pixelUI/ready-pixel", "zembo/pixelUI/set-pixel",
                                         "zembo/pixelUI/date-pixel"}
              : std::vector<std::string>{"ready", "set", "go"};
    const std::string suffix = pixel ? "-pixel" : "";
    const bool antialias = pixel ? false : ClientPrefs::globalAntialiasing;
    if (curStage == "tresk") {
        if (upperBoppers && !ClientPrefs::lowQuality) upperBoppers->dance(true);
        if (bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    }

    auto playSound = [](const std::string& key, double volume) {
        if (FlxG::sound) FlxG::sound->play(Paths::sound(key), volume);
    };
    const int tick = countdownCounter_;
    if (tick == 0) {
        playSound("intro3" + suffix, 0.6);
    } else if (tick >= 1 && tick <= 3) {
        auto spr = flx::make<flx::FlxSprite>();
        spr->loadGraphic(Paths::image(images[static_cast<std::size_t>(tick - 1)]));
        spr->scrollFactor.set(0, 0);
        spr->updateHitbox();
        if (startsWith(curStage, "lannet")) {
            spr->setGraphicSize(std::trunc(spr->width * daPixelZoom));
            spr->updateHitbox();
        }
        spr->screenCenter();
        spr->antialiasing = antialias;
        add(spr);
        spr->y += 100;
        flx::TweenOptions opts;
        opts.ease = flx::FlxEase::cubeInOut;
        opts.onComplete = [this, spr](flx::FlxTween*) {
            remove(spr, true);
            spr->destroy();
        };
        flx::FlxTween::tween(spr, {{"y", spr->y}, {"alpha", 0}}, Conductor::crochet / 1000, opts);
        if (tick == 1)
            playSound("intro2" + suffix, 0.6);
        else if (tick == 2)
            playSound("intro1" + suffix, 0.6);
        else if (isStoryMode && storyMenuWeek() == 1) {
            playSound("boxing_bell", 1);
            playSound("introGo" + suffix, 0.6);
        } else if (!isStoryMode || storyMenuWeek() == 0) {
            playSound("introGo" + suffix, 0.6);
        }
    }
    callOnLuas("onCountdownTick", {Dynamic(tick)});
    if (generatedMusic && notes)
        notes->sortByY(ClientPrefs::downScroll ? flx::FlxSort::ASCENDING : flx::FlxSort::DESCENDING);
    ++countdownCounter_;
}

void PlayState::startSong() {
    startingSong = false;
    previousFrameTime = tickCount();
    lastReportedPlayheadPosition = 0;

    if (FlxG::sound) {
        FlxG::sound->playMusic(Paths::inst(songName()), 1, false);
        if (auto* m = music()) m->onComplete = [this] { finishSong(); };
    }
    if (vocals) vocals->play();
    if (paused) {
        if (auto* m = music()) m->pause();
        if (vocals) vocals->pause();
    }
    if (auto* m = music()) songLength = m->length();

    flx::TweenOptions opts;
    opts.ease = flx::FlxEase::circOut;
    for (const Ref<flx::FlxSprite>& s :
         {timeBarBG, Ref<flx::FlxSprite>(timeBar), Ref<flx::FlxSprite>(timeTxt)})
        if (s) flx::FlxTween::tween(s, {{"alpha", 1}}, 0.5, opts);

    DiscordClient::changePresence(detailsText, songName() + " (" + storyDifficultyText + ")",
                                  iconP2 ? iconP2->getCharacter() : std::string(), true, songLength);
    setOnLuas("songLength", songLength);
    callOnLuas("onSongStart", {});
}

void PlayState::resyncVocals() {
    if (finishTimer) return;
    auto* m = music();
    if (vocals) vocals->pause();
    if (m) {
        m->play();
        Conductor::songPosition = m->time();
    }
    if (vocals) {
        vocals->setTime(Conductor::songPosition);
        vocals->play();
    }
}

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    if (auto* m = music()) {
        if (std::abs(m->time() - Conductor::songPosition) > RESYNC_THRESHOLD) resyncVocals();
    }
    if (curStep == lastStepHit) return;
    if (curSong == "Zell-Ka-Prond" && camGame) {
        if (curStep == 2688) {
            if (!ClientPrefs::flashing)
                camGame->shake(0.02, 0.2);
            else
                camGame->flash(flx::FlxColors::WHITE, 0.4);
        } else if (curStep == 2949) {
            if (ClientPrefs::flashing) camGame->flash(flx::FlxColors::WHITE, 0.4);
            camGame->shake(0.02, 0.2);
        }
    }
    lastStepHit = curStep;
    setOnLuas("curStep", curStep);
    callOnLuas("onStepHit", {});
}

namespace {
template <class F>
void forFrozen(PlayState& ps, F&& fn) {
    if (ps.startTimer && !ps.startTimer->finished()) fn(ps.startTimer->active);
    if (ps.finishTimer && !ps.finishTimer->finished()) fn(ps.finishTimer->active);
    if (ps.kabrimLightsBlackTween) fn(ps.kabrimLightsBlackTween->active);
    if (ps.pollwickCityLightsEventTween) fn(ps.pollwickCityLightsEventTween->active);
    for (Character* ch : {static_cast<Character*>(ps.boyfriend.get()), ps.gf.get(), ps.dad.get()})
        if (ch && ch->colorTween) fn(ch->colorTween->active);
    for (auto& [tag, tw] : ps.modchartTweens)
        if (tw) fn(tw->active);
    for (auto& [tag, tm] : ps.modchartTimers)
        if (tm) fn(tm->active);
}
}  // namespace

void PlayState::openSubState(Ref<flx::FlxSubState> subState) {
    if (paused) {
        if (auto* m = music()) m->pause();
        if (vocals) vocals->pause();
        forFrozen(*this, [](bool& active) { active = false; });
    }
    MusicBeatState::openSubState(std::move(subState));
}

void PlayState::closeSubState() {
    if (paused) {
        if (music() && !startingSong) resyncVocals();
        forFrozen(*this, [](bool& active) { active = true; });
        paused = false;
        callOnLuas("onResume", {});
        const std::string state = songName() + " (" + storyDifficultyText + ")";
        const std::string icon = iconP2 ? iconP2->getCharacter() : std::string();
        if (startTimer && startTimer->finished())
            DiscordClient::changePresence(detailsText, state, icon, true,
                                          songLength - Conductor::songPosition - ClientPrefs::noteOffset);
        else
            DiscordClient::changePresence(detailsText, state, icon);
    }
    MusicBeatState::closeSubState();
}

void PlayState::onFocus() {
    if (health > 0 && !paused) {
        const std::string state = songName() + " (" + storyDifficultyText + ")";
        const std::string icon = iconP2 ? iconP2->getCharacter() : std::string();
        if (Conductor::songPosition > 0)
            DiscordClient::changePresence(detailsText, state, icon, true,
                                          songLength - Conductor::songPosition - ClientPrefs::noteOffset);
        else
            DiscordClient::changePresence(detailsText, state, icon);
    }
    MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
    if (health > 0 && !paused)
        DiscordClient::changePresence(detailsPausedText, songName() + " (" + storyDifficultyText + ")",
                                      iconP2 ? iconP2->getCharacter() : std::string());
    MusicBeatState::onFocusLost();
}

// ---------------------------------------------------------------------------
// Chart to notes and event entries
// ---------------------------------------------------------------------------
void PlayState::generateSong(const std::string&) {
    Conductor::changeBPM(SONG.get("bpm").asFloat());
    curSong = songName();

    vocals = flx::make<flx::FlxSound>();
    if (SONG.get("needsVoices").asBool()) vocals->loadEmbedded(Paths::voices(curSong));
    auto inst = flx::make<flx::FlxSound>();
    inst->loadEmbedded(Paths::inst(curSong));
    if (FlxG::sound && FlxG::sound->list) {
        FlxG::sound->list->add(vocals);
        FlxG::sound->list->add(inst);
    }

    notes = flx::make<flx::FlxTypedGroup<Note>>();
    add(notes);

    auto collectEvent = [this](const Dynamic& entry) {
        eventNotes.push(entry);
        eventPushed(entry);
    };

    const std::string folder = Paths::formatToSongPath(curSong);
    if (flx::AssetPath::isSafe(folder + "/events") &&
        (std::filesystem::exists(Paths::modsJson(folder + "/events")) ||
         std::filesystem::exists(Paths::json(folder + "/events")))) {
        // A broken events file costs its events, not the song.
        try {
            Dynamic eventsData = Song::loadFromJson("events", folder);
            for (const Dynamic& section : eventsData.get("notes").items())
                for (const Dynamic& entry : section.get("sectionNotes").items())
                    if (entry.isArray() && entry.size() > 1 && entry.at(1).isNumber() &&
                        entry.at(1).asFloat() < 0)
                        collectEvent(entry);
        } catch (const std::exception& e) {
            FLX_TRACE("Skipping the events file of " << folder << ": " << e.what());
            flx::showMessageBox("Error", std::string("Could not read the song's events: ") + e.what());
        }
    }

    const double stepCrochet = Conductor::stepCrochet;
    double speed2 = roundedSpeed();
    if (!(speed2 > 0)) speed2 = 1;  // no sustain piece at an infinite time
    const auto& typeList = ChartNoteEntry::noteTypeList;

    for (const Dynamic& section : SONG.get("notes").items()) {
        const bool mustHit = section.get("mustHitSection").asBool();
        for (const Dynamic& entry : section.get("sectionNotes").items()) {
            if (!entry.isArray()) continue;
            const Dynamic lane = entry.at(1);
            if (!(lane.isNumber() && lane.asFloat() > -1)) {
                collectEvent(entry);
                continue;
            }
            const double time = entry.at(0).asFloat();
            const int noteData = static_cast<int>(std::fmod(lane.asFloat(), 4.0));
            const bool gottaHitNote = lane.asFloat() > 3 ? !mustHit : mustHit;

            std::optional<std::string> type;
            const Dynamic rawType = entry.at(3);
            if (rawType.isString()) {
                type = rawType.str();
            } else {
                const int idx = rawType.asInt();
                if (idx >= 0 && idx < static_cast<int>(typeList.size()))
                    type = typeList[static_cast<std::size_t>(idx)];
            }

            Ref<Note> prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
            auto head = flx::make<Note>(time, noteData, prev);
            head->sustainLength = entry.at(2).asFloat();
            head->set_noteType(type);
            head->scrollFactor.set(0, 0);
            unspawnNotes.push_back(head);

            const int pieces = static_cast<int>(std::floor(head->sustainLength / stepCrochet));
            if (pieces > 0) {
                for (int k = 0; k <= pieces; ++k) {
                    Ref<Note> last = unspawnNotes.back();
                    auto piece =
                        flx::make<Note>(time + stepCrochet * k + stepCrochet / speed2, noteData, last, true);
                    piece->set_noteType(head->noteType());
                    piece->scrollFactor.set(0, 0);
                    unspawnNotes.push_back(piece);
                    piece->mustPress = gottaHitNote;
                    if (gottaHitNote) piece->x += FlxG::width * 0.5;
                }
            }
            head->mustPress = gottaHitNote;
            if (gottaHitNote) head->x += FlxG::width * 0.5;
            const std::string key = head->noteType().value_or(std::string());
            if (!noteTypeMap.count(key)) noteTypeMap[key] = true;
        }
    }

    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const Ref<Note>& a, const Ref<Note>& b) { return sortByShit(*a, *b) < 0; });
    unspawnCursor = 0;
    if (eventNotes.size() > 1) {
        auto* items = eventNotes.arrayData();
        std::stable_sort(items->begin(), items->end(),
                         [this](const Dynamic& a, const Dynamic& b) { return sortByTime(a, b) < 0; });
    }
    checkEventNote();
    generatedMusic = true;
}

void PlayState::eventPushed(const Dynamic& event) {
    const std::string name = event.at(2).isNull() ? std::string() : event.at(2).asString();
    if (name == "Change Character") {
        const int type = parseIntLoose(event.at(3).isNull() ? std::string() : event.at(3).asString());
        addCharacterToList(event.at(4).isNull() ? std::string() : event.at(4).asString(), type);
    }
    if (!eventPushedMap.count(name)) eventPushedMap[name] = true;
}

double PlayState::eventNoteEarlyTrigger(const Dynamic& event) {
    const Dynamic name = event.at(2);
    const Dynamic answer = callOnLuas("eventEarlyTrigger", {name});
    if (auto v = answerValue(answer); v && *v != 0) return *v;
    return (!name.isNull() && name.asString() == "Kill Henchmen") ? 280 : 0;
}

int PlayState::sortByShit(const Note& a, const Note& b) {
    if (a.strumTime < b.strumTime) return -1;
    if (a.strumTime > b.strumTime) return 1;
    return 0;
}

int PlayState::sortByTime(const Dynamic& a, const Dynamic& b) {
    const double ka = a.at(0).asFloat() - eventNoteEarlyTrigger(a);
    const double kb = b.at(0).asFloat() - eventNoteEarlyTrigger(b);
    if (ka < kb) return -1;
    if (ka > kb) return 1;
    return 0;
}

void PlayState::KillNotes() {
    while (notes && notes->length() > 0) {
        Ref<Note> daNote = notes->members.front();
        if (daNote) {
            daNote->active = false;
            daNote->visible = false;
            daNote->kill();
        }
        notes->members.erase(notes->members.begin());
        if (daNote) daNote->destroy();
    }
    unspawnNotes.clear();
    unspawnCursor = 0;
    eventNotes = Dynamic::array();
}

// ---------------------------------------------------------------------------
// Receptors
// ---------------------------------------------------------------------------
void PlayState::generateStaticArrows(int player) {
    if (!strumLineNotes || !playerStrums || !opponentStrums) return;
    const double strumY = strumLine ? strumLine->y : 50;
    std::string skin = "NOTE_assets";
    {
        Dynamic arrowSkin = SONG.get("arrowSkin");
        if (arrowSkin.isString() && arrowSkin.str().size() > 1) skin = arrowSkin.str();
    }
    static const char* const staticPrefix[] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    static const char* const dirName[] = {"left", "down", "up", "right"};

    for (int i = 0; i < 4; ++i) {
        auto babyArrow =
            flx::make<StrumNote>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, strumY, i);
        if (isPixelStage) {
            const auto image = Paths::image("zembo/pixelUI/" + skin);
            babyArrow->loadGraphic(image);
            const double w = babyArrow->width * 0.25;
            const double h = babyArrow->height / 5;
            babyArrow->loadGraphic(image, true, static_cast<int>(std::floor(w)),
                                   static_cast<int>(std::floor(h)));
            babyArrow->animation.add("green", {6});
            babyArrow->animation.add("red", {7});
            babyArrow->animation.add("blue", {5});
            babyArrow->animation.add("purplel", {4});
            babyArrow->setGraphicSize(std::trunc(babyArrow->width * daPixelZoom));
            babyArrow->updateHitbox();
            babyArrow->antialiasing = false;
            babyArrow->x += Note::swagWidth * i;
            babyArrow->animation.add("static", {i});
            babyArrow->animation.add("pressed", {4 + i, 8 + i}, 12, false);
            babyArrow->animation.add("confirm", {12 + i, 16 + i}, 24, false);
        } else {
            const std::string who = player == 1 ? songText("player1") : songText("player2");
            std::string key = skin;
            std::string custom;
            if (who == "brumel")
                key = "BRUMELNOTE_assets", custom = "brumel";
            else if (who == "vesk" || who == "veskbrainwash" || who == "veskexhausted" ||
                     who == "veskskate" || who == "veskworried")
                key = "VESKNOTE_assets", custom = "vesk";
            else if (who == "ombri")
                key = "OMBRINOTE_assets", custom = "ombri";
            else if (who == "halvek")
                key = "HALVEKNOTE_assets", custom = "halvek";
            Note::custom = custom;
            if (auto atlas = Paths::getSparrowAtlas(key)) babyArrow->frames = atlas;
            babyArrow->animation.addByPrefix("green", "arrowUP");
            babyArrow->animation.addByPrefix("blue", "arrowDOWN");
            babyArrow->animation.addByPrefix("purple", "arrowLEFT");
            babyArrow->animation.addByPrefix("red", "arrowRIGHT");
            babyArrow->antialiasing = ClientPrefs::globalAntialiasing;
            babyArrow->setGraphicSize(std::trunc(babyArrow->width * 0.7));
            babyArrow->x += Note::swagWidth * i;
            babyArrow->animation.addByPrefix("static", staticPrefix[i]);
            babyArrow->animation.addByPrefix("pressed", std::string(dirName[i]) + " press", 24, false);
            babyArrow->animation.addByPrefix("confirm", std::string(dirName[i]) + " confirm", 24, false);
        }
        babyArrow->updateHitbox();
        babyArrow->scrollFactor.set(0, 0);
        if (!isStoryMode) {
            babyArrow->y -= 10;
            babyArrow->alpha = 0;
            flx::TweenOptions opts;
            opts.ease = flx::FlxEase::circOut;
            opts.startDelay = 0.5 + 0.2 * i;
            flx::FlxTween::tween(babyArrow, {{"y", babyArrow->y + 10}, {"alpha", 1}}, 1, opts);
        }
        babyArrow->ID = i;
        if (player == 1)
            playerStrums->add(babyArrow);
        else
            opponentStrums->add(babyArrow);
        babyArrow->playAnim("static");
        babyArrow->x += 50;
        babyArrow->x += FlxG::width / 2.0 * player;
        strumLineNotes->add(babyArrow);
    }
}

void PlayState::StrumPlayAnim(bool isDad, int id, double time) {
    flx::FlxTypedGroup<StrumNote>* group = isDad ? strumLineNotes.get() : playerStrums.get();
    if (!group || id < 0 || id >= group->length()) return;
    const Ref<StrumNote>& spr = group->members[static_cast<std::size_t>(id)];
    if (!spr) return;
    spr->playAnim("confirm", true);
    spr->resetAnim = time;
}

void PlayState::tweenCamIn() {
    if (!camGame) return;
    Ref<flx::FlxCamera> cam = camGame;
    flx::TweenOptions opts;
    opts.ease = flx::FlxEase::elasticInOut;
    flx::FlxTween::tween({{[cam] { return cam->zoom; }, [cam](double v) { cam->zoom = v; }, 1.3}},
                         Conductor::stepCrochet * 4 / 1000, opts);
}

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------
std::string PlayState::timeText(double musicTime) const {
    const double cur = std::max(0.0, musicTime - ClientPrefs::noteOffset);
    int left = static_cast<int>(std::floor((songLength - cur) / 1000));
    if (left < 0) left = 0;
    std::string seconds = std::to_string(left % 60);
    if (seconds.size() < 2) seconds = "0" + seconds;
    return std::to_string(left / 60) + ":" + seconds;
}

void PlayState::update(double elapsed) {
    tickBase_ += elapsed * 1000;
    perfectMode = false;
    callOnLuas("onUpdate", {Dynamic(elapsed)});
    stageUpdate(elapsed);

    if (!inCutscene) {
        const double k = CoolUtil::boundTo(elapsed * 2.4, 0, 1);
        if (camFollowPos)
            camFollowPos->setPosition(camFollowPos->x + (camFollow.x - camFollowPos->x) * k,
                                      camFollowPos->y + (camFollow.y - camFollowPos->y) * k);
        if (startingSong || endingSong || !boyfriend) {
            boyfriendIdleTime = 0;
        } else if (startsWith(animName(boyfriend.get()), "idle")) {
            boyfriendIdleTime += elapsed;
            if (boyfriendIdleTime >= 0.15) boyfriendIdled = true;
        } else {
            boyfriendIdleTime = 0;
        }
    }

    MusicBeatState::update(elapsed);
    if (scoreTxt) scoreTxt->setText(scoreText());

    if (botplayTxt) {
        if (cpuControlled) {
            botplaySine += 180 * elapsed;
            botplayTxt->alpha = 1 - std::sin(M_PI * botplaySine / 180);
        }
        botplayTxt->visible = cpuControlled;
    }

    const std::string presenceState = songName() + " (" + storyDifficultyText + ")";
    const std::string iconKey = iconP2 ? iconP2->getCharacter() : std::string();
    if (keyJustPressed(flx::FlxKey::ENTER) && startedCountdown && canPause) {
        if (!isStop(callOnLuas("onPause", {}))) {
            persistentUpdate = false;
            persistentDraw = true;
            paused = true;
            if (FlxG::random.float_(0, 100) < 0.1) {
                cancelFadeTween();
                MusicBeatState::switchState(flx::make<WendrelPause>());
            } else {
                if (auto* m = music()) {
                    m->pause();
                    if (vocals) vocals->pause();
                }
                const flx::FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : flx::FlxPoint{};
                openSubState(flx::make<PauseSubState>(at.x, at.y));
            }
            DiscordClient::changePresence(detailsPausedText, presenceState, iconKey);
        }
    }

    if (dad && dad->curCharacter == "quorvelaccendsecond")
        dad->y = 15 * std::sin(Conductor::bpm / 60 * Conductor::songPosition / 1000);

    if (canDodge && keyJustPressed(flx::FlxKey::SPACE)) {
        if (boyfriend) boyfriend->playAnim("dodge");
        dodgeAAAAAA = true;
        flx::make<flx::FlxTimer>()->start(1, [this](flx::FlxTimer*) { dodgeAAAAAA = false; });
    }

    if (storyDifficulty == 3) {
        if (!istherewindow && !inCutscene) {
            const int wx = FlxG::random.int_(-100, 900);
            const int wy = FlxG::random.int_(0, 500);
            const int life = FlxG::random.int_(10, 20);
            windowlol = FlxG::random.int_(0, 17);
            auto window = flx::make<flx::FlxSprite>(wx, wy);
            window->loadGraphic(Paths::image("windows/window" + std::to_string(windowlol)));
            window->scrollFactor.set(0, 0);
            if (camHUD) window->cameras = {camHUD};
            add(window);
            istherewindow = true;
            flx::make<flx::FlxTimer>()->start(life, [this](flx::FlxTimer*) { istherewindow = false; });
        }
        if (songMisses >= 1) health -= 2;
    }

    if (iconP1 && iconP2 && healthBar) {
        const double s = CoolUtil::boundTo(1 - elapsed * 30, 0, 1);
        for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
            icon->setGraphicSize(std::trunc(150 + s * (icon->width - 150)));
            icon->updateHitbox();
        }
        const double p = 100 - healthBar->percent();
        iconP1->x = healthBar->x + healthBar->width * p * 0.01 - 26;
        iconP2->x = healthBar->x + healthBar->width * p * 0.01 - (iconP2->width - 26);
    }
    if (health > 2) health = 2;
    if (iconP1 && iconP2 && healthBar) {
        const double percent = healthBar->percent();
        iconP1->animation.setFrameIndex(percent < 20 ? 1 : 0);
        iconP2->animation.setFrameIndex(percent > 80 ? 1 : 0);
    }

    // Song clock.
    if (startingSong) {
        if (startedCountdown) {
            Conductor::songPosition += elapsed * 1000;
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        Conductor::songPosition += elapsed * 1000;
        if (!paused) {
            songTime += tickCount() - previousFrameTime;
            previousFrameTime = tickCount();
            if (Conductor::songPosition != Conductor::lastSongPos) {
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
            if (updateTime) {
                const double musicTime = music() ? music()->time() : 0;
                const double cur = std::max(0.0, musicTime - ClientPrefs::noteOffset);
                songPercent = songLength > 0 ? cur / songLength : 0;
                if (timeTxt) timeTxt->setText(timeText(musicTime));
            }
        }
    }

    if (generatedMusic && !endingSong && !isCameraOnForcedPos) {
        const int s = static_cast<int>(std::trunc(curStep * 0.0625));
        if (!sectionAt(s).isNull()) moveCameraSection(Dynamic(s));
    }

    if (camZooming && camGame && camHUD) {
        const double k = CoolUtil::boundTo(1 - elapsed * 3.125, 0, 1);
        camGame->zoom = defaultCamZoom + (camGame->zoom - defaultCamZoom) * k;
        camHUD->zoom = 1 + (camHUD->zoom - 1) * k;
    }

    if (Controls* c = player1Controls(); c && c->get_RESET() && !inCutscene && !endingSong) {
        health = 0;
        FLX_TRACE("RESET = True");
    }
    doDeathCheck();

    // Spawning: a cursor walks the sorted list.
    if (notes && unspawnCursor < unspawnNotes.size() && unspawnNotes[unspawnCursor]) {
        const double laneSpeed = roundedSpeed();
        double horizon = 1500;
        if (laneSpeed < 1) horizon /= laneSpeed;
        while (unspawnCursor < unspawnNotes.size() && unspawnNotes[unspawnCursor] &&
               unspawnNotes[unspawnCursor]->strumTime - Conductor::songPosition < horizon) {
            notes->add(unspawnNotes[unspawnCursor]);
            unspawnNotes[unspawnCursor] = nullptr;
            ++unspawnCursor;
        }
    }

    if (generatedMusic && notes) {
        const double laneSpeed = roundedSpeed();
        const double bpm = SONG.get("bpm").asFloat();
        const double fakeCrochet = 60 / bpm * 1000;
        notes->forEachAlive([&](const Ref<Note>& n) { updateLiveNote(n, laneSpeed, fakeCrochet); });
    }

    checkEventNote();

    if (!inCutscene) {
        if (!cpuControlled) {
            keyShit();
        } else if (boyfriend &&
                   boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration &&
                   startsWith(animName(boyfriend.get()), "sing") &&
                   !endsWith(animName(boyfriend.get()), "miss")) {
            boyfriend->dance();
        }
    }

    if (isVideoCurrentlyPlaying &&
        (keyJustPressed(flx::FlxKey::ENTER) || keyJustPressed(flx::FlxKey::SPACE) ||
         keyJustPressed(flx::FlxKey::ESCAPE))) {
        if (videoCurrentlyPlaying) videoCurrentlyPlaying->skipVideo();
        isVideoCurrentlyPlaying = false;
    }
}

void PlayState::updateLiveNote(const Ref<Note>& daNote, double laneSpeed, double fakeCrochet) {
    if (!daNote || !daNote->alive) return;
    if (!daNote->mustPress && ClientPrefs::middleScroll) {
        daNote->active = true;
        daNote->visible = false;
    } else if (daNote->y > FlxG::height) {
        daNote->active = false;
        daNote->visible = false;
    } else {
        daNote->visible = true;
        daNote->active = true;
    }

    // A script may have taken a receptor away: scroll against the strum line.
    flx::FlxTypedGroup<StrumNote>* side = daNote->mustPress ? playerStrums.get() : opponentStrums.get();
    double strumY = strumLine ? strumLine->y : 50;
    if (side && daNote->noteData >= 0 && daNote->noteData < side->length()) {
        if (const auto& strum = side->members[static_cast<std::size_t>(daNote->noteData)]) strumY = strum->y;
    }
    const double center = strumY + Note::swagWidth / 2;
    const Note* prev = daNote->prevNote.get();
    const bool canEat =
        !daNote->mustPress || daNote->wasGoodHit || (prev && prev->wasGoodHit && !daNote->canBeHit);

    if (ClientPrefs::downScroll) {
        daNote->y = strumY + 0.45 * (Conductor::songPosition - daNote->strumTime) * laneSpeed;
        if (daNote->isSustainNote) {
            if (endsWith(animName(daNote.get()), "end")) {
                daNote->y += laneSpeed * (fakeCrochet / 400 * 10.5 * 1.5) + (laneSpeed - 1) * 46;
                daNote->y -= (1 - fakeCrochet / 600) * 46 * laneSpeed;
                daNote->y += isPixelStage ? 8 : -19;
            }
            daNote->y += Note::swagWidth / 2 - (laneSpeed - 1) * 60.5;
            daNote->y += (laneSpeed - 1) * (SONG.get("bpm").asFloat() / 100 - 1) * 27.5;
            if (daNote->y - daNote->offset.y * daNote->scale.y + daNote->height >= center && canEat) {
                flx::FlxRect rect{0, 0, double(daNote->frameWidth), double(daNote->frameHeight)};
                rect.height = (center - daNote->y) / daNote->scale.y;
                rect.y = daNote->frameHeight - rect.height;
                daNote->clipRect = rect;
            }
        }
    } else {
        daNote->y = strumY - 0.45 * (Conductor::songPosition - daNote->strumTime) * laneSpeed;
        if (daNote->isSustainNote && daNote->y + daNote->offset.y * daNote->scale.y <= center && canEat) {
            flx::FlxRect rect{0, 0, daNote->width / daNote->scale.x, daNote->height / daNote->scale.y};
            rect.y = (center - daNote->y) / daNote->scale.y;
            rect.height -= rect.y;
            daNote->clipRect = rect;
        }
    }

    if (!daNote->mustPress && daNote->wasGoodHit && !daNote->ignoreNote) {
        if (songName() != "Tutorial") camZooming = true;
        const int lane = std::abs(daNote->noteData);
        const std::string type = daNote->noteType().value_or(std::string());
        if (dad) {
            if (type == "Hey!" && dad->animOffsets.count("hey")) {
                dad->playAnim("hey", true);
                dad->specialAnim = true;
                dad->heyTimer = 0.6;
            } else {
                std::string altAnim;
                Dynamic section = sectionAt(static_cast<int>(std::floor(curStep / 16.0)));
                if (!section.isNull() && (section.get("altAnim").asBool() || type == "Alt Animation"))
                    altAnim = "-alt";
                if (lane < 4) dad->playAnim(SING_ANIMS[lane] + altAnim, true);
                if (type == "Gold Note") {
                    const std::string p2 = songText("player2");
                    if (p2 == "brumel") {
                        dad->playAnim("balance");
                    } else if (p2 == "ombri") {
                        dad->playAnim("shoot");
                        if (!dodgeAAAAAA) {
                            if (boyfriend) boyfriend->playAnim("ouch");
                            const double cut = storyDifficulty >= 2 ? 0.2 : storyDifficulty == 1 ? 0.1 : 0.05;
                            if (health > cut) health -= cut;
                        }
                    } else if (p2 == "halvek") {
                        dad->playAnim("attack");
                        if (camGame) camGame->shake(0.02, 0.2);
                        if (storyDifficulty >= 2) {
                            if (health > 1) health -= 1;
                            if (health < 1 && health > 0.5) health -= 0.5;
                        } else if (storyDifficulty == 1) {
                            if (health > 0.5) health -= 0.5;
                        } else if (health > 0.3) {
                            health -= 0.3;
                        }
                    }
                }
            }
            if (type == "Miss Note" && lane < 4)
                dad->playAnim(std::string("miss") + (SING_ANIMS[lane] + 4), true);
            dad->holdTimer = 0;
        }
        if (SONG.get("needsVoices").asBool() && vocals) vocals->setVolume(1);

        const double time = daNote->isSustainNote && !endsWith(animName(daNote.get()), "end") ? 0.3 : 0.15;
        StrumPlayAnim(true, lane % 4, time);
        daNote->ignoreNote = true;
        callOnLuas("opponentNoteHit", {Dynamic(notes->indexOf(daNote)), Dynamic(double(lane)), Dynamic(type),
                                       Dynamic(daNote->isSustainNote)});
        const bool sustain = daNote->isSustainNote;
        if (!sustain) removeNote(notes.get(), daNote);

        if (healthDrainStuff && storyDifficulty == 2 && health > 0.03) health -= 0.03;
        if (dad && startsWith(dad->curCharacter, "skarnvsquorvel") && health > 0.02) health -= 0.02;
        if (dad && dad->curCharacter == "skellor" && camGame) camGame->shake(0.01, 0.2);
        if (curSong == "Zell-Ka-Prond" && curStep >= 3200 && health > 0.11) health -= 0.11;
        if (!sustain) return;
    }

    if (daNote->mustPress && cpuControlled) {
        if ((!daNote->isSustainNote && Conductor::songPosition >= daNote->strumTime) ||
            (daNote->isSustainNote && daNote->canBeHit)) {
            goodNoteHit(daNote.get());
            if (!daNote->alive) return;  // hit and taken out of play
        }
    }

    const bool gone = ClientPrefs::downScroll ? daNote->y > FlxG::height : daNote->y < -daNote->height;
    if (!gone) return;
    if (daNote->mustPress && !cpuControlled && (daNote->tooLate || !daNote->wasGoodHit) && !endingSong) {
        // Stacked duplicates cost one miss, not several.
        notes->forEachAlive([&](const Ref<Note>& other) {
            if (other != daNote && other->noteData == daNote->noteData &&
                other->isSustainNote == daNote->isSustainNote &&
                std::abs(other->strumTime - daNote->strumTime) < 10)
                removeNote(notes.get(), other);
        });
        if (!daNote->ignoreNote) {
            health -= 0.1;
            ++songMisses;
            if (vocals) vocals->setVolume(0);
            RecalculateRating();
            if (boyfriend)
                boyfriend->playAnim(std::string(SING_ANIMS[((daNote->noteData % 4) + 4) % 4]) + "miss", true);
            callOnLuas("noteMiss",
                       {Dynamic(daNote->noteData), Dynamic(daNote->noteType().value_or(std::string()))});
        }
    }
    daNote->active = false;
    daNote->visible = false;
    removeNote(notes.get(), daNote);
}

// ---------------------------------------------------------------------------
// Death, chart events, controls
// ---------------------------------------------------------------------------
bool PlayState::doDeathCheck() {
    // A health that is not a number is not a death.
    if (!(health <= 0) || practiceMode || isDead) return false;
    if (isStop(callOnLuas("onGameOver", {}))) return false;
    if (boyfriend) boyfriend->stunned = true;
    ++deathCounter;
    paused = true;
    if (vocals) vocals->stop();
    if (auto* m = music()) m->stop();
    persistentUpdate = false;
    persistentDraw = false;
    const flx::FlxPoint at = boyfriend ? boyfriend->getScreenPosition() : flx::FlxPoint{};
    const double camX = camFollowPos ? camFollowPos->x : 0;
    const double camY = camFollowPos ? camFollowPos->y : 0;
    openSubState(flx::make<GameOverSubstate>(at.x, at.y, camX, camY, this));
    DiscordClient::changePresence("Game Over - " + detailsText, songName() + " (" + storyDifficultyText + ")",
                                  iconP2 ? iconP2->getCharacter() : std::string());
    isDead = true;
    return true;
}

void PlayState::checkEventNote() {
    while (eventNotes.isArray() && eventNotes.size() > 0) {
        const Dynamic e = eventNotes.at(0);
        const double early = eventNoteEarlyTrigger(e);
        if (Conductor::songPosition < e.at(0).asFloat() - early) break;
        const std::string v1 = e.at(3).isNull() ? std::string() : e.at(3).asString();
        const std::string v2 = e.at(4).isNull() ? std::string() : e.at(4).asString();
        // Remove first: an event may raise more events through the scripts.
        eventNotes.removeAt(0);
        triggerEventNote(e.at(2).isNull() ? std::string() : e.at(2).asString(), v1, v2);
    }
}

namespace {
// A decimal number at the start of a text; NaN when none leads.
double parseFloatLoose(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) return std::numeric_limits<double>::quiet_NaN();
    return v;
}
double orDefault(double v, double fallback) {
    return std::isnan(v) ? fallback : v;
}
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}
const flx::FlxColor kabrimColors[5] = {0xFF31A2FDu, 0xFF31FD8Cu, 0xFFF794F7u, 0xFFF96D63u, 0xFFFBA633u};
}  // namespace

// One character's tint tween, replacing any running one; the field clears when
// the tween ends.
static void tintCharacter(const Ref<Character>& ch, flx::FlxColor from, flx::FlxColor to) {
    if (!ch) return;
    if (ch->colorTween) ch->colorTween->cancel();
    flx::TweenOptions opts;
    opts.ease = flx::FlxEase::quadInOut;
    Character* raw = ch.get();
    opts.onComplete = [raw](flx::FlxTween*) { raw->colorTween = nullptr; };
    ch->colorTween = flx::FlxTween::color(Ref<flx::Object>(ch), 1, from, to, opts);
}

void PlayState::triggerEventNote(const std::string& eventName, const std::string& value1,
                                 const std::string& value2) {
    auto bySlot = [this](int slot, const Ref<Character>& fallback) -> Ref<Character> {
        if (slot == 1) return dad;
        if (slot == 2) return gf;
        return fallback;
    };
    auto alphaTween = [](const Ref<flx::FlxSprite>& target, double to, std::function<void()> done) {
        flx::TweenOptions opts;
        opts.ease = flx::FlxEase::quadInOut;
        opts.onComplete = [done](flx::FlxTween*) { done(); };
        return flx::FlxTween::tween(Ref<flx::Object>(target), {{"alpha", to}}, 1, opts);
    };

    if (eventName == "Add Camera Zoom") {
        if (ClientPrefs::camZooms && camGame && camGame->zoom < 1.35) {
            camGame->zoom += orDefault(parseFloatLoose(value1), 0.015);
            if (camHUD) camHUD->zoom += orDefault(parseFloatLoose(value2), 0.03);
        }
    } else if (eventName == "Alt Idle Animation") {
        if (Ref<Character> ch = bySlot(parseIntLoose(value1), dad)) {
            ch->idleSuffix = value2;
            ch->recalculateDanceIdle();
        }
    } else if (eventName == "BG Freaks Expression") {
        if (bgGirls) bgGirls->swapDanceType();
    } else if (eventName == "Kabrim Lights") {
        int n = parseIntLoose(value1);
        const Ref<Character> chars[3] = {Ref<Character>(boyfriend), gf, dad};
        if (n < 1 || n == curLightEvent) {
            if (kabrimLightsBlack && kabrimLightsBlack->alpha != 0) {
                if (kabrimLightsBlackTween) kabrimLightsBlackTween->cancel();
                kabrimLightsBlackTween = alphaTween(Ref<flx::FlxSprite>(kabrimLightsBlack), 0,
                                                    [this] { kabrimLightsBlackTween = nullptr; });
            }
            if (curStage == "pollwick") {
                for (auto* group : {pollwickCityLights.get(), pollwickCityLightsEvent.get()})
                    if (group)
                        for (auto& m : group->members)
                            if (m) m->visible = false;
                if (pollwickCityLightsEvent && curLightEvent >= 1 &&
                    curLightEvent <= static_cast<int>(pollwickCityLightsEvent->members.size())) {
                    Ref<BGSprite> light =
                        pollwickCityLightsEvent->members[static_cast<std::size_t>(curLightEvent - 1)];
                    if (light) {
                        light->visible = true;
                        light->alpha = 1;
                        if (pollwickCityLightsEventTween) pollwickCityLightsEventTween->cancel();
                        pollwickCityLightsEventTween = alphaTween(Ref<flx::FlxSprite>(light), 0, [this] {
                            pollwickCityLightsEventTween = nullptr;
                        });
                    }
                }
            }
            for (const auto& ch : chars)
                if (ch) tintCharacter(ch, ch->color, 0xFFFFFFFFu);
            curLight = 0;
            curLightEvent = 0;
        } else {
            if (n > 5) n = FlxG::random.int_(1, 5, {curLightEvent});
            const flx::FlxColor colour = kabrimColors[n - 1];
            curLightEvent = n;
            if (kabrimLightsBlack && kabrimLightsBlack->alpha == 0) {
                if (kabrimLightsBlackTween) kabrimLightsBlackTween->cancel();
                kabrimLightsBlackTween = alphaTween(Ref<flx::FlxSprite>(kabrimLightsBlack), 1,
                                                    [this] { kabrimLightsBlackTween = nullptr; });
                for (const auto& ch : chars)
                    if (ch) tintCharacter(ch, 0xFFFFFFFFu, colour);
            } else {
                if (kabrimLightsBlackTween) kabrimLightsBlackTween->cancel();
                kabrimLightsBlackTween = nullptr;
                if (kabrimLightsBlack) kabrimLightsBlack->alpha = 1;
                for (const auto& ch : chars) {
                    if (!ch) continue;
                    if (ch->colorTween) ch->colorTween->cancel();
                    ch->colorTween = nullptr;
                }
                for (const auto& ch : {dad, Ref<Character>(boyfriend), gf})
                    if (ch) ch->color = colour;
            }
            if (curStage == "pollwick" && pollwickCityLightsEvent) {
                for (auto& m : pollwickCityLightsEvent->members)
                    if (m) m->visible = false;
                if (n - 1 < static_cast<int>(pollwickCityLightsEvent->members.size()))
                    if (const auto& light =
                            pollwickCityLightsEvent->members[static_cast<std::size_t>(n - 1)]) {
                        light->visible = true;
                        light->alpha = 1;
                    }
            }
        }
    } else if (eventName == "Camera Follow Pos") {
        const double fx = parseFloatLoose(value1), fy = parseFloatLoose(value2);
        isCameraOnForcedPos = false;
        if (!std::isnan(fx) || !std::isnan(fy)) {
            camFollow.x = orDefault(fx, 0);
            camFollow.y = orDefault(fy, 0);
            isCameraOnForcedPos = true;
        }
    } else if (eventName == "Change Character") {
        const std::string& id = value2;
        switch (parseIntLoose(value1)) {
            case 1:
                if (dad && dad->curCharacter != id) {
                    if (!dadMap.count(id)) addCharacterToList(id, 1);
                    const bool wasGf = startsWith(dad->curCharacter, "gf");
                    auto it = dadMap.find(id);
                    if (it == dadMap.end() || !it->second) break;
                    dad->visible = false;
                    dad = it->second;
                    if (gf) {
                        if (!startsWith(dad->curCharacter, "gf")) {
                            if (wasGf) gf->visible = true;
                        } else {
                            gf->visible = false;
                        }
                    }
                    dad->visible = true;
                    if (iconP2) iconP2->changeIcon(dad->healthIcon);
                }
                break;
            case 2:
                if (gf && gf->curCharacter != id) {
                    if (!gfMap.count(id)) addCharacterToList(id, 2);
                    auto it = gfMap.find(id);
                    if (it == gfMap.end() || !it->second) break;
                    const bool wasVisible = gf->visible;
                    gf->visible = false;
                    gf = it->second;
                    gf->visible = wasVisible;
                }
                break;
            default:
                if (!ClientPrefs::plimsy && boyfriend && boyfriend->curCharacter != id) {
                    if (!boyfriendMap.count(id)) addCharacterToList(id, 0);
                    auto it = boyfriendMap.find(id);
                    if (it == boyfriendMap.end() || !it->second) break;
                    boyfriend->visible = false;
                    boyfriend = it->second;
                    boyfriend->visible = true;
                    if (iconP1) iconP1->changeIcon(boyfriend->healthIcon);
                }
                break;
        }
        reloadHealthBarColors();
    } else if (eventName == "Dodge" || eventName == "Health Drain") {
        bool& flag = eventName == "Dodge" ? canDodge : healthDrainStuff;
        const double v = orDefault(parseFloatLoose(value1), 0);
        if (v == 1)
            flag = true;
        else if (v == 0)
            flag = false;
    } else if (eventName == "Hey!") {
        const int who = parseIntLoose(value1);
        double t = parseFloatLoose(value2);
        if (std::isnan(t) || t <= 0) t = 0.6;
        if (who != 0) {
            Ref<Character> cheer = dad && startsWith(dad->curCharacter, "gf") ? dad : gf;
            if (cheer) {
                cheer->playAnim("cheer", true);
                cheer->specialAnim = true;
                cheer->heyTimer = t;
            }
            if (curStage == "tresk" && bottomBoppers) {
                bottomBoppers->animation.play("hey", true);
                heyTimer = t;
            }
        }
        if (who != 1 && boyfriend) {
            boyfriend->playAnim("hey", true);
            boyfriend->specialAnim = true;
            boyfriend->heyTimer = t;
        }
    } else if (eventName == "Kill Henchmen") {
        killHenchmen();
    } else if (eventName == "Play Animation") {
        FLX_TRACE("Anim to play: " << value1);
        if (Ref<Character> ch = bySlot(parseIntLoose(value2), dad)) {
            ch->playAnim(value1, true);
            ch->specialAnim = true;
        }
    } else if (eventName == "Screen Shake") {
        const std::string values[2] = {value1, value2};
        flx::FlxCamera* targets[2] = {camGame.get(), camHUD.get()};
        for (int i = 0; i < 2; ++i) {
            const auto comma = values[i].find(',');
            const std::string first = trim(values[i].substr(0, comma));
            const std::string second =
                comma == std::string::npos ? std::string() : trim(values[i].substr(comma + 1));
            const double duration = orDefault(parseFloatLoose(first), 0);
            const double intensity = orDefault(parseFloatLoose(second), 0);
            if (targets[i] && duration > 0 && intensity != 0) targets[i]->shake(intensity, duration);
        }
    } else if (eventName == "Set GF Speed") {
        const std::string t = trim(value1);
        const bool hasNumber = !t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) ||
                                              ((t[0] == '-' || t[0] == '+') && t.size() > 1 &&
                                               std::isdigit(static_cast<unsigned char>(t[1]))));
        gfSpeed = hasNumber ? parseIntLoose(value1) : 1;
    } else if (eventName == "Silly Cam Zooms") {
        defaultCamZoom = orDefault(parseFloatLoose(value1), 0);
        camMovement = orDefault(parseFloatLoose(value2), 0);
    } else if (eventName == "Trigger BG Ghouls") {
        if (curStage == "lannetEvil" && !ClientPrefs::lowQuality && bgGhouls) {
            bgGhouls->dance(true);
            bgGhouls->visible = true;
        }
    }
    callOnLuas("onEvent", {Dynamic(eventName), Dynamic(value1), Dynamic(value2)});
}

bool PlayState::getControl(const std::string& key) {
    Controls* c = player1Controls();
    return c && c->checkByName(key);
}

// ---------------------------------------------------------------------------
// Camera
// ---------------------------------------------------------------------------
void PlayState::moveCameraSection(const Dynamic& id) {
    const int index = id.isNull() ? 0 : id.asInt();
    const Dynamic section = sectionAt(index);
    if (section.isNull()) return;
    const bool mustHit = section.get("mustHitSection").asBool();
    if (dad && !mustHit && camFollow.x != dad->getMidpoint().x + 150) {
        moveCamera(true);
        callOnLuas("onMoveCamera", {Dynamic("dad")});
    }
    if (boyfriend && mustHit && camFollow.x != boyfriend->getMidpoint().x - 100) {
        moveCamera(false);
        callOnLuas("onMoveCamera", {Dynamic("boyfriend")});
    }
}

void PlayState::moveCamera(bool isDad) {
    const std::string song = Paths::formatToSongPath(songName());
    auto cp = [](const Character& ch, std::size_t i) {
        return i < ch.cameraPosition.size() ? ch.cameraPosition[i] : 0.0;
    };
    if (isDad) {
        if (!dad) return;
        const flx::FlxPoint mid = dad->getMidpoint();
        camFollow.set(mid.x + 150, mid.y - 100);
        camFollow.x += cp(*dad, 0);
        camFollow.y += cp(*dad, 1);
        if (song == "tutorial") tweenCamIn();
    } else {
        if (!boyfriend) return;
        const flx::FlxPoint mid = boyfriend->getMidpoint();
        camFollow.set(mid.x - 100, mid.y - 100);
        if (curStage == "vorrel") {
            camFollow.x = mid.x - 300;
        } else if (curStage == "tresk") {
            camFollow.y = mid.y - 200;
        } else if (curStage == "lannet" || curStage == "lannetEvil") {
            camFollow.x = mid.x - 200;
            camFollow.y = mid.y - 200;
        }
        camFollow.x -= cp(*boyfriend, 0);
        camFollow.y += cp(*boyfriend, 1);
        if (song == "tutorial" && camGame) {
            Ref<flx::FlxCamera> cam = camGame;
            flx::TweenOptions opts;
            opts.ease = flx::FlxEase::elasticInOut;
            flx::FlxTween::tween({{[cam] { return cam->zoom; }, [cam](double v) { cam->zoom = v; }, 1}},
                                 Conductor::stepCrochet * 4 / 1000, opts);
        }
    }
}

void PlayState::snapCamFollowToPos(double x, double y) {
    camFollow.set(x, y);
    if (camFollowPos) camFollowPos->setPosition(x, y);
}

// ---------------------------------------------------------------------------
// The song's end (the short road: score saved, then the next song or the title)
// ---------------------------------------------------------------------------
void PlayState::finishSong() {
    FLX_TRACE("shit");
    updateTime = false;
    if (auto* m = music()) m->setVolume(0);
    if (killthatStupidAssTimer) {
        FLX_TRACE("Fuck you!");
        return;
    }
    if (ClientPrefs::noteOffset > 0) {
        finishTimer = flx::make<flx::FlxTimer>();
        finishTimer->start(ClientPrefs::noteOffset / 1000.0, [this](flx::FlxTimer*) { endSong(); });
    } else {
        endSong();
    }
}

void PlayState::endSong() {
    if (!startingSong) {
        const double limit = songLength - Conductor::safeZoneOffset;
        if (notes)
            notes->forEachAlive([&](const Ref<Note>& n) {
                if (n->strumTime < limit) health -= 0.0475;
            });
        for (std::size_t i = unspawnCursor; i < unspawnNotes.size(); ++i)
            if (unspawnNotes[i] && unspawnNotes[i]->strumTime < limit) health -= 0.0475;
        if (doDeathCheck()) return;
    }
    for (const Ref<flx::FlxSprite>& s :
         {timeBarBG, Ref<flx::FlxSprite>(timeBar), Ref<flx::FlxSprite>(timeTxt)})
        if (s) s->visible = false;
    canPause = false;
    endingSong = true;
    camZooming = false;
    inCutscene = false;
    updateTime = false;
    deathCounter = 0;
    seenCutscene = false;
    callOnLuas("onEndSong", {});

    if (SONG.get("validScore").asBool())
        Highscore::saveScore(songName(), songScore, storyDifficulty,
                             std::isnan(ratingPercent) ? 0 : ratingPercent);

    auto backToMenu = [] {
        usedPractice = false;
        changedDifficulty = false;
        cpuControlled = false;
        if (isStoryMode)
            MusicBeatState::switchState(MusicBeatState::makeState("StoryMenuState"));
        else
            MusicBeatState::switchState(MusicBeatState::makeState("FreeplayState"));
        if (FlxG::sound) FlxG::sound->playMusic(Paths::music("menu_variation_0"), 1, true);
    };
    if (!isStoryMode) {
        FLX_TRACE("WENT BACK TO FREEPLAY??");
        cancelFadeTween();
        backToMenu();
        return;
    }
    if (flx::toLowerAscii(songName()) == "pell-hadrow") {
        killthatStupidAssTimer = true;
        FLX_TRACE("true");
    }
    campaignScore += songScore;
    campaignMisses += songMisses;
    if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());
    if (storyPlaylist.empty()) {
        if (storyWeek >= 0 && storyWeek < static_cast<int>(WeekData::weeksList.size()))
            PlaySession::weekCompleted[WeekData::weeksList[static_cast<std::size_t>(storyWeek)]] = true;
        if (SONG.get("validScore").asBool())
            if (auto weekName = WeekData::getWeekFileName())
                Highscore::saveWeekScore(*weekName, campaignScore, storyDifficulty);
        if (FlxG::save) {
            FlxG::save->data.set("weekCompleted", flx::toDynamic(PlaySession::weekCompleted));
            FlxG::save->flush();
        }
        usedPractice = false;
        changedDifficulty = false;
        cpuControlled = false;
        // The week-done flags are flushed at once: a crash or a later exit must
        // not lose them.
        auto markWeekDone = [](const char* key) {
            if (!FlxG::save) return;
            FlxG::save->data.set(key, true);
            FlxG::save->flush();
        };
        const std::string last = flx::toLowerAscii(songName());
        if (last == "zell-ka-prond") {
            markWeekDone("quorvelWeekDone");
            MusicBeatState::switchState(flx::make<QuorvelEndState>());
        } else if (last == "pell-hadrow") {
            finishTimer = flx::make<flx::FlxTimer>();
            finishTimer->start(0.2, [markWeekDone](flx::FlxTimer*) {
                markWeekDone("veskWeekDone");
                FLX_TRACE("i hate trelk engine");
                FlxG::switchState(flx::make<VeskEndStateNew>());
            });
        } else {
            // Any other week ends in the story menu rather than leaving the
            // player on a finished song.
            backToMenu();
        }
        return;
    }
    Dynamic row = CoolUtil::difficultyStuff.at(storyDifficulty);
    const std::string suffix = row.isArray() ? row.at(1).asString() : std::string("null");
    const std::string next = storyPlaylist.front();
    const std::string endedSong = songName();
    FLX_TRACE("LOADING NEXT SONG");
    FLX_TRACE(Paths::formatToSongPath(next) << suffix);
    // A missing or broken chart for the next song ends the week with a clear
    // message instead of taking the game down.
    Dynamic nextSong;
    try {
        nextSong = Song::loadFromJson(next + suffix, next);
    } catch (const std::exception& e) {
        FLX_TRACE("Could not load the next song: " << e.what());
        flx::showMessageBox("Error",
                            std::string("Could not load the next song \"") + next + "\": " + e.what());
        storyPlaylist.clear();
        backToMenu();
        return;
    }
    flx::FlxTransitionableState::skipNextTransIn = true;
    flx::FlxTransitionableState::skipNextTransOut = true;
    prevCamFollow = camFollow;
    prevCamFollowPos = camFollowPos;
    SONG = nextSong;
    if (auto* m = music()) m->stop();
    auto goOn = [] {
        if (auto* m = music()) {
            if (m->fadeTween) m->fadeTween->cancel();
            m->fadeTween = nullptr;
        }
        MusicBeatState::switchState(LoadingState::getNextState(flx::make<PlayState>(), false));
    };
    if (Paths::formatToSongPath(endedSong) == "tashpol") {
        const double zoom = camGame ? camGame->zoom : 1;
        auto blackShit = flx::make<flx::FlxSprite>(-FlxG::width * zoom, -FlxG::height * zoom);
        blackShit->makeGraphic(FlxG::width * 3, FlxG::height * 3, flx::FlxColors::BLACK);
        blackShit->scrollFactor.set(0, 0);
        add(blackShit);
        if (camHUD) camHUD->visible = false;
        if (FlxG::sound) FlxG::sound->play(Paths::sound("Lights_Shut_off"), 1);
        flx::make<flx::FlxTimer>()->start(1.5, [goOn](flx::FlxTimer*) { goOn(); });
    } else {
        goOn();
    }
}

// ---------------------------------------------------------------------------
// Input and judgement
// ---------------------------------------------------------------------------
void PlayState::keyShit() {
    Controls* c = player1Controls();
    bool pressed[4] = {}, released[4] = {}, held[4] = {};
    if (c) {
        pressed[0] = c->get_NOTE_LEFT_P(), pressed[1] = c->get_NOTE_DOWN_P();
        pressed[2] = c->get_NOTE_UP_P(), pressed[3] = c->get_NOTE_RIGHT_P();
        released[0] = c->get_NOTE_LEFT_R(), released[1] = c->get_NOTE_DOWN_R();
        released[2] = c->get_NOTE_UP_R(), released[3] = c->get_NOTE_RIGHT_R();
        held[0] = c->get_NOTE_LEFT(), held[1] = c->get_NOTE_DOWN();
        held[2] = c->get_NOTE_UP(), held[3] = c->get_NOTE_RIGHT();
    }
    const bool anyHeld = held[0] || held[1] || held[2] || held[3];
    const bool anyPressed = pressed[0] || pressed[1] || pressed[2] || pressed[3];

    if (boyfriend && !boyfriend->stunned && generatedMusic && notes) {
        notes->forEachAlive([&](const Ref<Note>& n) {
            if (n->isSustainNote && n->noteData >= 0 && n->noteData < 4 && held[n->noteData] && n->canBeHit &&
                n->mustPress && !n->tooLate && !n->wasGoodHit)
                goodNoteHit(n.get());
        });

        if ((anyHeld || anyPressed) && !endingSong) {
            bool canMiss = !ClientPrefs::ghostTapping;
            if (anyPressed) {
                for (int lane = 0; lane < 4; ++lane) {
                    std::vector<Ref<Note>> candidates;
                    notes->forEachAlive([&](const Ref<Note>& n) {
                        if (n->canBeHit && n->mustPress && !n->tooLate && !n->wasGoodHit &&
                            n->noteData == lane) {
                            candidates.push_back(n);
                            canMiss = true;
                        }
                    });
                    std::stable_sort(candidates.begin(), candidates.end(),
                                     [](const Ref<Note>& a, const Ref<Note>& b) {
                                         return static_cast<long long>(a->strumTime - b->strumTime) < 0;
                                     });
                    if (!candidates.empty()) {
                        std::vector<Ref<Note>> hit;
                        bool stopped = false;
                        for (const Ref<Note>& cand : candidates) {
                            for (const Ref<Note>& h : hit) {
                                if (std::abs(h->strumTime - cand->strumTime) < 10) {
                                    if (h->alive) removeNote(notes.get(), h);
                                } else {
                                    stopped = true;
                                }
                            }
                            if (pressed[lane] && !stopped) {
                                goodNoteHit(cand.get());
                                if (ClientPrefs::ghostTapping && boyfriend) boyfriend->holdTimer = 0;
                                hit.push_back(cand);
                            }
                        }
                    } else if (canMiss) {
                        ghostMiss(pressed[lane], lane, true);
                    }
                    if (!keysPressed[static_cast<std::size_t>(lane)] && pressed[lane])
                        keysPressed[static_cast<std::size_t>(lane)] = true;
                }
            }
        } else if (boyfriend->holdTimer > Conductor::stepCrochet * 0.001 * boyfriend->singDuration &&
                   startsWith(animName(boyfriend.get()), "sing") &&
                   !endsWith(animName(boyfriend.get()), "miss")) {
            boyfriend->dance();
        }
    }

    if (playerStrums)
        playerStrums->forEach([&](const Ref<StrumNote>& spr) {
            if (!spr || spr->ID < 0 || spr->ID > 3) return;
            if (pressed[spr->ID] && animName(spr.get()) != "confirm") {
                spr->playAnim("pressed");
                spr->resetAnim = 0;
            }
            if (released[spr->ID]) {
                spr->playAnim("static");
                spr->resetAnim = 0;
            }
        });
}

void PlayState::ghostMiss(bool statement, int direction, bool ghostMiss) {
    if (!statement) return;
    noteMiss(direction, ghostMiss);
    callOnLuas("noteMissPress", {Dynamic(direction)});
}

void PlayState::noteMiss(int direction, bool ghostMiss) {
    if (boyfriend && boyfriend->stunned) return;
    health -= 0.04;
    if (combo > 5 && gf && gf->animOffsets.count("sad")) gf->playAnim("sad");
    combo = 0;
    if (!practiceMode) songScore -= 10;
    if (!endingSong) {
        if (ghostMiss) ++ghostMisses;
        ++songMisses;
    }
    RecalculateRating();
    if (FlxG::sound) {
        const int n = FlxG::random.int_(1, 3);
        FlxG::sound->play(Paths::sound("missnote" + std::to_string(n)), FlxG::random.float_(0.1, 0.2));
    }
    if (boyfriend && direction >= 0 && direction < 4)
        boyfriend->playAnim(std::string(SING_ANIMS[direction]) + "miss", true);
    if (vocals) vocals->setVolume(0);
}

void PlayState::goodNoteHit(Note* note) {
    if (!note || note->wasGoodHit) return;
    Ref<Note> keep(note);
    const std::string type = note->noteType().value_or(std::string());
    const int lane = std::abs(note->noteData);
    auto confirmPlayerLane = [&] {
        if (!playerStrums) return;
        playerStrums->forEach([&](const Ref<StrumNote>& spr) {
            if (spr && spr->ID == lane) spr->playAnim("confirm", true);
        });
    };

    if (type == "Gold Note") {
        if (boyfriend && boyfriend->stunned) return;
        if (!endingSong) {
            confirmPlayerLane();
            if (!note->isSustainNote && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);
            health += 0.023;
        }
        note->wasGoodHit = true;
        if (camGame) camGame->shake(0.02, 0.2);
        if (boyfriend) boyfriend->playAnim("shake", true);
        if (dad) dad->playAnim("balance");
        if (!note->isSustainNote) removeNote(notes.get(), keep);
        return;
    }
    if (type == "Hurt Note") {
        if (cpuControlled || (boyfriend && boyfriend->stunned)) return;
        noteMiss();
        if (!endingSong) {
            --songMisses;
            RecalculateRating();
            if (note->isSustainNote) {
                health -= 0.06;
            } else {
                health -= 0.26;
                if (!note->noteSplashDisabled) spawnNoteSplashOnNote(note);
            }
            if (boyfriend && boyfriend->animation.exists("hurt")) {
                boyfriend->playAnim("hurt", true);
                boyfriend->specialAnim = true;
            }
        }
        note->wasGoodHit = true;
        if (vocals) vocals->setVolume(0);
        if (!note->isSustainNote) removeNote(notes.get(), keep);
        return;
    }

    if (!note->isSustainNote) {
        popUpScore(note);
        combo = std::min(combo + 1, 9999);
    }
    if (!(curSong == "Zell-Ka-Prond" && curStep >= 3199)) health += note->noteData >= 0 ? 0.023 : 0.004;

    if (boyfriend) {
        const std::string suffix = type == "Alt Animation" ? "-alt" : "";
        const std::string name = lane < 4 ? SING_ANIMS[lane] : "";
        if (!startsWith(animName(boyfriend.get()), "shake")) boyfriend->playAnim(name + suffix, true);
        if (type == "Hey!") {
            if (boyfriend->animOffsets.count("hey")) {
                boyfriend->playAnim("hey", true);
                boyfriend->specialAnim = true;
                boyfriend->heyTimer = 0.6;
            }
            if (gf && gf->animOffsets.count("cheer")) {
                gf->playAnim("cheer", true);
                gf->specialAnim = true;
                gf->heyTimer = 0.6;
            }
        }
    }

    if (cpuControlled) {
        const double time = note->isSustainNote && !endsWith(animName(note), "end") ? 0.3 : 0.15;
        StrumPlayAnim(false, lane % 4, time);
    } else {
        confirmPlayerLane();
    }
    note->wasGoodHit = true;
    if (vocals) vocals->setVolume(1);
    callOnLuas("goodNoteHit",
               {Dynamic(notes ? notes->indexOf(note) : -1), Dynamic(static_cast<int>(std::floor(lane + 0.5))),
                Dynamic(type), Dynamic(note->isSustainNote)});
    if (!note->isSustainNote) {
        if (cpuControlled && boyfriend) boyfriend->holdTimer = 0;
        removeNote(notes.get(), keep);
    } else if (cpuControlled && boyfriend) {
        const double target = Conductor::stepCrochet * 0.001 * boyfriend->singDuration;
        if (boyfriend->holdTimer + 0.2 > target) boyfriend->holdTimer = target - 0.2;
    }
}

std::string PlayState::judgement(double diff) {
    const double w = Conductor::safeZoneOffset;
    if (diff > w * 0.75) return "shit";
    if (diff > w * 0.5) return "bad";
    if (diff > w * 0.25) return "good";
    return "sick";
}

void PlayState::popUpScore(Note* note) {
    if (!note) return;
    const double diff = std::abs(note->strumTime - Conductor::songPosition + 8);
    if (vocals) vocals->setVolume(1);

    auto coolText = flx::make<flx::FlxText>(0, 0, 0, std::to_string(combo), 32);
    coolText->screenCenter();
    coolText->x = FlxG::width * 0.55;

    const std::string daRating = judgement(diff);
    const int score = daRating == "shit" ? 50 : daRating == "bad" ? 100 : daRating == "good" ? 200 : 350;
    if (daRating == "sick" && !note->noteSplashDisabled) spawnNoteSplashOnNote(note);

    if (!practiceMode && !cpuControlled) {
        songScore += score;
        ++songHits;
        RecalculateRating();
        if (scoreTxt) {
            if (scoreTxtTween) scoreTxtTween->cancel();
            scoreTxt->scale.set(1.1, 1.1);
            Ref<flx::FlxText> txt = scoreTxt;
            flx::TweenOptions opts;
            opts.onComplete = [this](flx::FlxTween*) { scoreTxtTween = nullptr; };
            scoreTxtTween = flx::FlxTween::tween(
                {{[txt] { return txt->scale.x; }, [txt](double v) { txt->scale.x = v; }, 1},
                 {[txt] { return txt->scale.y; }, [txt](double v) { txt->scale.y = v; }, 1}},
                0.2, opts);
        }
    }

    const bool pixel = startsWith(curStage, "lannet");
    const std::string pre = pixel ? "zembo/pixelUI/" : "";
    const std::string suf = pixel ? "-pixel" : "";

    auto rating = flx::make<flx::FlxSprite>();
    rating->loadGraphic(Paths::image(pre + daRating + suf));
    rating->screenCenter();
    rating->x = coolText->x - 40;
    rating->y -= 60;
    rating->acceleration.y = 550;
    rating->velocity.y -= FlxG::random.int_(140, 175);
    rating->velocity.x -= FlxG::random.int_(0, 10);
    rating->visible = !ClientPrefs::hideHud;

    auto comboSpr = flx::make<flx::FlxSprite>();
    comboSpr->loadGraphic(Paths::image(pre + "combo" + suf));
    comboSpr->screenCenter();
    comboSpr->x = coolText->x;
    comboSpr->acceleration.y = 600;
    comboSpr->velocity.y -= 150;
    comboSpr->visible = !ClientPrefs::hideHud;
    comboSpr->velocity.x += FlxG::random.int_(1, 10);
    add(rating);

    if (!pixel) {
        rating->setGraphicSize(static_cast<int>(rating->width * 0.7));
        rating->antialiasing = ClientPrefs::globalAntialiasing;
        comboSpr->setGraphicSize(static_cast<int>(comboSpr->width * 0.7));
        comboSpr->antialiasing = ClientPrefs::globalAntialiasing;
    } else {
        rating->setGraphicSize(static_cast<int>(rating->width * daPixelZoom * 0.7));
        comboSpr->setGraphicSize(static_cast<int>(comboSpr->width * daPixelZoom * 0.7));
    }
    comboSpr->updateHitbox();
    rating->updateHitbox();

    std::vector<int> seperatedScore;
    if (combo >= 1000) seperatedScore.push_back((combo / 1000) % 10);
    seperatedScore.push_back((combo / 100) % 10);
    seperatedScore.push_back((combo / 10) % 10);
    seperatedScore.push_back(combo % 10);

    int daLoop = 0;
    std::string digits;
    for (int i : seperatedScore) {
        auto numScore = flx::make<flx::FlxSprite>();
        numScore->loadGraphic(Paths::image(pre + "num" + std::to_string(i) + suf));
        numScore->screenCenter();
        numScore->x = coolText->x + 43 * daLoop - 90;
        numScore->y += 80;
        if (!pixel) {
            numScore->antialiasing = ClientPrefs::globalAntialiasing;
            numScore->setGraphicSize(static_cast<int>(numScore->width * 0.5));
        } else {
            numScore->setGraphicSize(static_cast<int>(numScore->width * daPixelZoom));
        }
        numScore->updateHitbox();
        numScore->acceleration.y = FlxG::random.int_(200, 300);
        numScore->velocity.y -= FlxG::random.int_(140, 160);
        numScore->velocity.x = FlxG::random.float_(-5, 5);
        numScore->visible = !ClientPrefs::hideHud;
        const bool shown = combo >= 10 || combo == 0;
        if (shown) add(numScore);
        flx::TweenOptions opts;
        opts.startDelay = Conductor::crochet * 0.002;
        opts.onComplete = [this, numScore, shown](flx::FlxTween*) {
            if (shown) remove(numScore, true);
            numScore->destroy();
        };
        flx::FlxTween::tween(numScore, {{"alpha", 0}}, 0.2, opts);
        digits += std::to_string(i);
        ++daLoop;
    }
    coolText->setText(digits);

    flx::TweenOptions ratingOpts;
    ratingOpts.startDelay = Conductor::crochet * 0.001;
    flx::FlxTween::tween(rating, {{"alpha", 0}}, 0.2, ratingOpts);
    flx::TweenOptions comboOpts;
    comboOpts.startDelay = Conductor::crochet * 0.001;
    comboOpts.onComplete = [this, coolText, comboSpr, rating](flx::FlxTween*) {
        coolText->destroy();
        comboSpr->destroy();
        remove(rating, true);
        rating->destroy();
    };
    flx::FlxTween::tween(comboSpr, {{"alpha", 0}}, 0.2, comboOpts);
    ++curSection;
}

void PlayState::spawnNoteSplashOnNote(Note* note) {
    if (!ClientPrefs::noteSplashes || !note || !playerStrums) return;
    if (note->noteData < 0 || note->noteData >= playerStrums->length()) return;
    const Ref<StrumNote>& strum = playerStrums->members[static_cast<std::size_t>(note->noteData)];
    if (strum) spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void PlayState::spawnNoteSplash(double x, double y, int data, Note* note) {
    if (!grpNoteSplashes) return;
    std::optional<std::string> skin = std::string("noteSplashes");
    Dynamic chartSkin = SONG.get("splashSkin");
    if (chartSkin.isString() && !chartSkin.str().empty()) skin = chartSkin.str();
    double hue = 0, sat = 0, brt = 0;
    const auto& hsv = ClientPrefs::arrowHSV;
    const std::size_t row = static_cast<std::size_t>(((data % 4) + 4) % 4);
    if (row < hsv.size() && hsv[row].size() >= 3) {
        hue = hsv[row][0] / 360.0;
        sat = hsv[row][1] / 100.0;
        brt = hsv[row][2] / 100.0;
    }
    if (note) {
        skin = note->noteSplashTexture;
        hue = note->noteSplashHue;
        sat = note->noteSplashSat;
        brt = note->noteSplashBrt;
    }
    Ref<NoteSplash> splash = grpNoteSplashes->recycle<NoteSplash>([] { return flx::make<NoteSplash>(); });
    if (!splash) return;
    splash->setupNoteSplash(x, y, data, skin, hue, sat, brt);
    if (!grpNoteSplashes->contains(splash)) grpNoteSplashes->add(splash);
}

// ---------------------------------------------------------------------------
// Stages built in code
// ---------------------------------------------------------------------------
namespace {
// Sizes a sprite to int(factor x width) keeping its aspect ratio.
void sizeTo(flx::FlxSprite& s, double factor, double width) {
    s.setGraphicSize(static_cast<int>(factor * width));
}
Ref<flx::FlxSprite> atlasSprite(double x, double y, const std::string& key, const std::string& anim,
                                const std::string& prefix) {
    auto s = flx::make<flx::FlxSprite>(x, y);
    if (auto frames = Paths::getSparrowAtlas(key)) s->setFrames(frames);
    s->animation.addByPrefix(anim, prefix, 24, true);
    s->animation.play(anim);
    return s;
}
}  // namespace

void PlayState::buildStage() {
    const bool smooth = ClientPrefs::globalAntialiasing;
    auto bg = [](const std::string& image, double x, double y, double sx, double sy) {
        return flx::make<BGSprite>(image, x, y, sx, sy);
    };
    if (curStage == "mirrel") {
        auto back = bg("bonus/mirrel/mirrel", -600, -250, 0.95, 0.95);
        back->antialiasing = smooth;
        add(back);
        for (auto [field, image] :
             {std::pair<Ref<flx::FlxSprite>*, const char*>{&blackBars, "bonus/mirrel/black"},
              {&tint, "bonus/mirrel/ostrapel-tint"}}) {
            auto s = flx::make<flx::FlxSprite>();
            s->loadGraphic(Paths::image(image));
            s->scrollFactor.set(0, 0);
            sizeTo(*s, 1.15, s->width);
            s->screenCenter();
            *field = s;
        }
    } else if (curStage == "tolm") {
        auto s = flx::make<flx::FlxSprite>();
        s->makeGraphic(FlxG::width * 2, FlxG::height * 2, flx::FlxColors::BLACK);
        s->screenCenter();
        add(s);
    } else if (curStage == "zorbrand") {
        auto island = bg("bonus/zorbrand/island_but_red", -2000, -400, 0.95, 0.95);
        island->antialiasing = smooth;
        add(island);
        auto orsik = atlasSprite(-50, 125, "bonus/zorbrand/Orsik", "dance", "Orsik");
        orsik->scrollFactor.set(0.95, 0.95);
        sizeTo(*orsik, 0.5, orsik->width);
        orsik->antialiasing = smooth;
        add(orsik);
    } else if (curStage == "veskBG") {
        veskbg = bg("veskBG/1_wall", -600, -250, 0.7, 0.7);
        veskbg->antialiasing = smooth;
        add(veskbg);
        crowd = atlasSprite(25, 50, "veskBG/2_crowd", "idle", "weektwocrowd");
        crowd->scrollFactor.set(0.7, 0.7);
        sizeTo(*crowd, 1.3, crowd->width);
        crowd->antialiasing = smooth;
        add(crowd);
        auto ringBg = bg("veskBG/3_ring", 50, 0, 1, 1);
        sizeTo(*ringBg, 1.5, ringBg->width);
        ringBg->antialiasing = smooth;
        ring = ringBg;
        add(ring);
        auto lightsBg = bg("veskBG/4_lights", 50, -50, 1.2, 1.2);
        sizeTo(*lightsBg, 1.3, lightsBg->width);
        lightsBg->antialiasing = smooth;
        lightsvesk = lightsBg;
        auto front = bg("veskBG/5_ringfront", 50, 0, 1.2, 1.2);
        sizeTo(*front, 1.5, front->width);
        front->antialiasing = smooth;
        ringfront = front;
    } else if (curStage == "stage") {
        add(bg("stageback", -600, -200, 0.9, 0.9));
        auto front = bg("stagefront", -650, 600, 0.9, 0.9);
        sizeTo(*front, 1.1, front->width);
        front->updateHitbox();
        add(front);
        if (!ClientPrefs::lowQuality) {
            for (double x : {-125.0, 1225.0}) {
                auto light = bg("stage_light", x, -100, 0.9, 0.9);
                sizeTo(*light, 1.1, light->width);
                light->updateHitbox();
                light->flipX = x > 0;
                add(light);
            }
            auto curtains = bg("stagecurtains", -500, -300, 1.3, 1.3);
            sizeTo(*curtains, 0.9, curtains->width);
            curtains->updateHitbox();
            add(curtains);
        }
    } else if (curStage == "drovan") {
        auto s = atlasSprite(-2500, -250, "bonus/skater/drovanbg", "drovan", "Skater Background");
        s->scrollFactor.set(0.95, 0.95);
        s->antialiasing = smooth;
        add(s);
    } else if (curStage == "quorvelBG") {
        // The hd, corrupted and pixel sets wait 5000 below the normal one; the
        // song's effects swap them into view.
        auto layer = [&](const std::string& image, double x, double y, double s) {
            auto l = bg(image, x, y, s, s);
            l->antialiasing = smooth;
            return l;
        };
        quorvelbg = layer("quorvelBG/background", -4190, -2275, 1);
        const double bgWidth = quorvelbg->width;
        sizeTo(*quorvelbg, 0.32, bgWidth);
        add(quorvelbg);
        lights = layer("quorvelBG/middleground", -50, 0, 1.1);
        const double lightsWidth = lights->width;
        sizeTo(*lights, 1.4, lightsWidth);
        foregroundshit = layer("quorvelBG/foreground", -300, 150, 1.5);
        const double foregroundWidth = foregroundshit->width;
        audience = atlasSprite(-350, 100, "quorvelBG/crowdbop", "idle", "crowdbop");
        audience->scrollFactor.set(1.5, 1.5);
        audience->antialiasing = smooth;

        quorvelbghd = layer("quorvelBG/artstyles/background_hd", -600, 4750, 1);
        sizeTo(*quorvelbghd, 0.32, bgWidth);
        add(quorvelbghd);
        lightshd = layer("quorvelBG/artstyles/middleground_hd", -50, 5000, 1.1);
        sizeTo(*lightshd, 1.4, lightsWidth);
        foregroundshithd = layer("quorvelBG/artstyles/foreground_hd", 0, 5185, 1.5);

        quorvelbgcorrupted = layer("quorvelBG/artstyles/background_corrupted", -600, 4750, 1);
        sizeTo(*quorvelbgcorrupted, 0.32, bgWidth);
        add(quorvelbgcorrupted);
        lightscorrupted = layer("quorvelBG/artstyles/middleground_corrupted", 50, 5000, 1.1);
        sizeTo(*lightscorrupted, 1.4, lightsWidth);
        foregroundshitcorrupted = layer("quorvelBG/artstyles/foreground_corrupted", -50, 5120, 1.5);
        sizeTo(*foregroundshitcorrupted, 1.4, foregroundWidth);

        quorvelbgpixel = bg("quorvelBG/artstyles/background_pixel", 400, 5135, 1, 1);
        quorvelbgpixel->scale.set(6, 6);
        add(quorvelbgpixel);
        foregroundshitpixel = bg("quorvelBG/artstyles/foreground_pixel", 335, 5450, 1.5, 1.5);
        foregroundshitpixel->scale.set(6, 6);
    }
}

void PlayState::buildPollwickEventLights() {
    pollwickCityLightsEvent = flx::make<flx::FlxTypedGroup<BGSprite>>();
    for (int i = 0; i < 5; ++i) {
        auto light = flx::make<BGSprite>("pollwick/win" + std::to_string(i), -10, 0, 0.3, 0.3);
        light->visible = false;
        sizeTo(*light, 0.85, light->width);
        light->updateHitbox();
        pollwickCityLightsEvent->add(light);
    }
}

// The crowds bop on every beat, before the song's timed effects.
void PlayState::stageBeatBefore() {
    if (curStage == "quorvelBG" && audience) audience->animation.play("idle", true);
    if (curStage == "veskBG" && crowd) crowd->animation.play("idle", true);
}

// The props of the older stages, after the characters dance. Props that were
// never built are skipped.
void PlayState::stageBeatAfter() {
    if (curStage == "vorrel") {
        if (!ClientPrefs::lowQuality && grpVorrelDancers)
            grpVorrelDancers->forEach([](const Ref<BackgroundDancer>& d) { d->dance(); });
        if (FlxG::random.bool_(10) && fastCarCanDrive) fastCarDrive();
    } else if (curStage == "tresk") {
        if (!ClientPrefs::lowQuality && upperBoppers) upperBoppers->dance(true);
        if (heyTimer <= 0 && bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    } else if (curStage == "pollwick") {
        if (!trainMoving) ++trainCooldown;
        if (curBeat % 4 == 0 && pollwickCityLights && pollwickCityLights->length() > 0) {
            for (auto& m : pollwickCityLights->members)
                if (m) m->visible = false;
            const int count = static_cast<int>(pollwickCityLights->members.size());
            curLight = count > 1 ? FlxG::random.int_(0, count - 1, {curLight}) : 0;
            if (const auto& light = pollwickCityLights->members[static_cast<std::size_t>(curLight)]) {
                light->visible = true;
                light->alpha = 1;
            }
        }
        if (curBeat % 8 == 4 && FlxG::random.bool_(30) && !trainMoving && trainCooldown > 8) {
            trainCooldown = FlxG::random.int_(-4, 0);
            trainStart();
        }
    } else if (curStage == "lannet") {
        if (!ClientPrefs::lowQuality && bgGirls) bgGirls->dance();
    }
    if (curStage == "ghastel" && FlxG::random.bool_(10) && curBeat > lightningStrikeBeat + lightningOffset)
        lightningStrikeShit();
}

// Runs first in each frame, right after the scripts' onUpdate.
void PlayState::stageUpdate(double elapsed) {
    lastElapsed_ = elapsed;
    if (curStage == "vorrel") {
        if (ClientPrefs::lowQuality) return;
        if (grpVorrelParticles) {
            for (std::size_t i = 0; i < grpVorrelParticles->members.size();) {
                Ref<BGSprite> p = grpVorrelParticles->members[i];
                if (p && p->animation.finished()) {
                    p->kill();
                    grpVorrelParticles->remove(p, true);
                    p->destroy();
                } else {
                    ++i;
                }
            }
        }
        const double W = FlxG::width;
        switch (vorrelKillingState) {
            case 1: {
                if (!vorrelMetalPole || !vorrelLight) break;
                vorrelMetalPole->x += 5000 * elapsed;
                vorrelLight->x = vorrelMetalPole->x - 180;
                if (vorrelCorpse) vorrelCorpse->x = vorrelLight->x - 50;
                if (vorrelCorpseTwo) vorrelCorpseTwo->x = vorrelLight->x + 35;
                if (grpVorrelDancers) {
                    for (std::size_t i = 0; i < grpVorrelDancers->members.size(); ++i) {
                        const Ref<BackgroundDancer>& d = grpVorrelDancers->members[i];
                        if (!d || !(d->x < W * 1.5 && vorrelLight->x > 370.0 * static_cast<double>(i) + 130))
                            continue;
                        if (i == 1 && vorrelCorpse) vorrelCorpse->visible = true;
                        if (i == 2 && vorrelCorpseTwo) vorrelCorpseTwo->visible = true;
                        if (i == 0 || i == 3) {
                            if (i == 0 && FlxG::sound) FlxG::sound->play(Paths::sound("dancerdeath"), 0.5);
                            if (grpVorrelParticles) {
                                const std::string suffix = i == 0 ? " " : " 2 ";
                                auto part = [&](const std::string& image, double x, double y,
                                                const std::optional<std::string>& anim) {
                                    auto p = flx::make<BGSprite>(
                                        image, x, y, 0.4, 0.4,
                                        anim ? std::optional<std::vector<std::string>>({*anim})
                                             : std::optional<std::vector<std::string>>(),
                                        false);
                                    grpVorrelParticles->add(p);
                                    return p;
                                };
                                part("gore/noooooo", d->x + 200, d->y, "hench leg spin" + suffix + "PINK");
                                part("gore/noooooo", d->x + 160, d->y + 200,
                                     "hench arm spin" + suffix + "PINK");
                                part("gore/noooooo", d->x, d->y + 50, "hench head spin" + suffix + "PINK");
                                auto blood = part("gore/stupidBlood", d->x - 110, d->y + 20, "blood");
                                blood->flipX = true;
                                blood->angle = -57.5;
                            }
                        }
                        d->x += W * 2;
                    }
                }
                if (vorrelMetalPole->x > W * 2) {
                    resetVorrelKill();
                    vorrelSpeed = 800;
                    vorrelKillingState = 2;
                }
                break;
            }
            case 2:
                if (!bgVorrel) break;
                vorrelSpeed -= 4000 * elapsed;
                bgVorrel->x -= vorrelSpeed * elapsed;
                if (bgVorrel->x > W * 1.5) {
                    vorrelSpeed = 3000;
                    vorrelKillingState = 3;
                }
                break;
            case 3:
                if (!bgVorrel) break;
                vorrelSpeed -= 2000 * elapsed;
                if (vorrelSpeed < 1000) vorrelSpeed = 1000;
                bgVorrel->x -= vorrelSpeed * elapsed;
                if (bgVorrel->x < -275) {
                    vorrelKillingState = 4;
                    vorrelSpeed = 800;
                }
                break;
            case 4:
                if (!bgVorrel) break;
                bgVorrel->x = bgVorrel->x + (-150 - bgVorrel->x) * CoolUtil::boundTo(elapsed * 9, 0, 1);
                if (std::round(bgVorrel->x) == -150) {
                    bgVorrel->x = -150;
                    vorrelKillingState = 0;
                }
                break;
            default:
                break;
        }
        if ((vorrelKillingState == 3 || vorrelKillingState == 4) && bgVorrel && grpVorrelDancers)
            for (std::size_t i = 0; i < grpVorrelDancers->members.size(); ++i)
                if (const auto& d = grpVorrelDancers->members[i])
                    d->x = 370.0 * static_cast<double>(i) + bgVorrel->x + 280;
    } else if (curStage == "tresk") {
        if (heyTimer > 0) {
            heyTimer -= elapsed;
            if (heyTimer <= 0) {
                if (bottomBoppers) bottomBoppers->dance(true);
                heyTimer = 0;
            }
        }
    } else if (curStage == "pollwick") {
        if (trainMoving) {
            trainFrameTiming += elapsed;
            if (trainFrameTiming >= 1.0 / 24.0) {
                updateTrainPos();
                trainFrameTiming = 0;
            }
        }
        if (pollwickCityLights && curLight >= 0 &&
            curLight < static_cast<int>(pollwickCityLights->members.size()))
            if (const auto& light = pollwickCityLights->members[static_cast<std::size_t>(curLight)])
                light->alpha -= Conductor::crochet / 1000 * elapsed * 1.5;
    } else if (curStage == "lannetEvil") {
        if (!ClientPrefs::lowQuality && bgGhouls && bgGhouls->animation.finished()) bgGhouls->visible = false;
    }
}

void PlayState::resetFastCar() {
    if (!fastCar) return;
    fastCar->x = -12600;
    fastCar->y = FlxG::random.int_(140, 250);
    fastCar->velocity.x = 0;
    fastCarCanDrive = true;
}

void PlayState::fastCarDrive() {
    if (!fastCar) return;
    if (FlxG::sound)
        FlxG::sound->play(Paths::sound("carPass" + std::to_string(FlxG::random.int_(0, 1))), 0.7);
    // A frame of no time would give an endless speed: count it as one 60th.
    const double elapsed = lastElapsed_ > 0 ? lastElapsed_ : 1.0 / 60;
    fastCar->velocity.x = FlxG::random.int_(170, 220) / elapsed * 3;
    fastCarCanDrive = false;
    flx::make<flx::FlxTimer>()->start(2, [this](flx::FlxTimer*) { resetFastCar(); });
}

void PlayState::trainStart() {
    trainMoving = true;
    if (trainSound && !trainSound->playing()) trainSound->play(true);
}

void PlayState::updateTrainPos() {
    if (trainSound && trainSound->time() >= 4700) {
        startedMoving = true;
        if (gf) {
            gf->playAnim("hairBlow");
            gf->specialAnim = true;
        }
    }
    if (!startedMoving || !pollwickTrain) return;
    pollwickTrain->x -= 400;
    if (pollwickTrain->x < -2000 && !trainFinishing) {
        pollwickTrain->x = -1150;
        trainCars -= 1;
        if (trainCars <= 0) trainFinishing = true;
    }
    if (pollwickTrain->x < -4000 && trainFinishing) trainReset();
}

void PlayState::trainReset() {
    if (gf) {
        gf->danced = false;
        gf->playAnim("hairFall");
        gf->specialAnim = true;
    }
    if (pollwickTrain) pollwickTrain->x = FlxG::width + 200;
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

void PlayState::lightningStrikeShit() {
    if (FlxG::sound) FlxG::sound->play(Paths::sound("thunder_" + std::to_string(FlxG::random.int_(1, 2))));
    if (!ClientPrefs::lowQuality && halloweenBG) halloweenBG->animation.play("halloweem bg lightning strike");
    lightningStrikeBeat = curBeat;
    lightningOffset = FlxG::random.int_(8, 24);
    for (Character* ch : {static_cast<Character*>(boyfriend.get()), gf.get()})
        if (ch && ch->animOffsets.count("scared")) ch->playAnim("scared", true);
    if (ClientPrefs::camZooms && camGame && camHUD) {
        camGame->zoom += 0.015;
        camHUD->zoom += 0.03;
        if (!camZooming) {
            flx::FlxTween::tween(Ref<flx::Object>(camGame), {{"zoom", defaultCamZoom}}, 0.5);
            flx::FlxTween::tween(Ref<flx::Object>(camHUD), {{"zoom", 1}}, 0.5);
        }
    }
    if (ClientPrefs::flashing && halloweenWhite) {
        halloweenWhite->alpha = 0.45;
        flx::FlxTween::tween(Ref<flx::Object>(halloweenWhite), {{"alpha", 0.6}}, 0.075);
        flx::TweenOptions opts;
        opts.startDelay = 0.15;
        flx::FlxTween::tween(Ref<flx::Object>(halloweenWhite), {{"alpha", 0}}, 0.25, opts);
    }
}

void PlayState::killHenchmen() {
    if (ClientPrefs::lowQuality || !ClientPrefs::violence || curStage != "vorrel") return;
    if (vorrelKillingState >= 1 || !vorrelMetalPole) return;
    vorrelMetalPole->x = -400;
    vorrelMetalPole->visible = true;
    if (vorrelLight) vorrelLight->visible = true;
    if (vorrelCorpse) vorrelCorpse->visible = false;
    if (vorrelCorpseTwo) vorrelCorpseTwo->visible = false;
    vorrelKillingState = 1;
}

void PlayState::resetVorrelKill() {
    if (curStage != "vorrel") return;
    for (BGSprite* s :
         {vorrelMetalPole.get(), vorrelLight.get(), vorrelCorpse.get(), vorrelCorpseTwo.get()}) {
        if (!s) continue;
        s->x = -500;
        s->visible = false;
    }
}

// ---------------------------------------------------------------------------
// Song-timed effects (on beats, by step)
// ---------------------------------------------------------------------------
namespace {
// Moves a set of stage layers by dy; absent layers are skipped.
void shiftLayers(std::initializer_list<flx::FlxSprite*> layers, double dy) {
    for (flx::FlxSprite* s : layers)
        if (s) s->y += dy;
}
}  // namespace

void PlayState::songTimedEffects() {
    auto makeBlack = [this] {
        black = flx::make<flx::FlxSprite>();
        black->makeGraphic(FlxG::width * 2, FlxG::height * 2, 0xFF000000u);
    };
    auto stageFlash = [this] {
        if (!camGame) return;
        if (ClientPrefs::flashing)
            camGame->flash(0xFFFFFFFFu, 0.4);
        else
            camGame->shake(0.02, 0.2);
    };
    flx::FlxSprite* mainSet[] = {quorvelbg.get(), lights.get(), foregroundshit.get(), audience.get()};
    auto moveMain = [&](double dy) {
        for (flx::FlxSprite* s : mainSet)
            if (s) s->y += dy;
    };
    constexpr double SHIFT = 5000;

    if (curSong == "Zell-Ka-Prond") {
        switch (curStep) {
            case 1024:
                makeBlack();
                if (camGame) {
                    if (ClientPrefs::flashing)
                        camGame->flash(0xFFFFFFFFu, 0.5);
                    else
                        camGame->shake(0.02, 0.2);
                }
                add(black);
                if (camHUD) camHUD->visible = false;
                black->scrollFactor.set(0, 0);
                break;
            case 1152: {
                // The overlay of step 1024 may never have been made (a skipped beat).
                if (Ref<flx::FlxSprite> overlay = black) {
                    flx::TweenOptions opts;
                    opts.onComplete = [this, overlay](flx::FlxTween*) {
                        remove(Ref<flx::FlxBasic>(overlay));
                    };
                    flx::FlxTween::tween(Ref<flx::Object>(overlay), {{"alpha", 0}}, 0.1, opts);
                }
                if (camHUD) {
                    camHUD->visible = true;
                    camHUD->alpha = 0;
                    flx::FlxTween::tween(Ref<flx::Object>(camHUD), {{"alpha", 1}}, 0.1);
                }
                break;
            }
            case 1408:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    moveMain(SHIFT);
                    shiftLayers(
                        {quorvelbgcorrupted.get(), lightscorrupted.get(), foregroundshitcorrupted.get()},
                        -SHIFT);
                }
                break;
            case 1664:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    moveMain(-SHIFT);
                    shiftLayers(
                        {quorvelbgcorrupted.get(), lightscorrupted.get(), foregroundshitcorrupted.get()},
                        SHIFT);
                }
                break;
            case 1792:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    defaultCamZoom = 1.1;
                    moveMain(SHIFT);
                    shiftLayers({quorvelbgpixel.get(), foregroundshitpixel.get()}, -SHIFT);
                }
                break;
            case 1920:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    defaultCamZoom = 1.0;
                    moveMain(-SHIFT);
                    shiftLayers({quorvelbgpixel.get(), foregroundshitpixel.get()}, SHIFT);
                }
                break;
            case 2176:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    moveMain(SHIFT);
                    shiftLayers({quorvelbghd.get(), lightshd.get(), foregroundshithd.get()}, -SHIFT);
                }
                break;
            case 2432:
                stageFlash();
                if (!ClientPrefs::lowQuality) {
                    shiftLayers({quorvelbg.get(), foregroundshit.get(), audience.get()}, -SHIFT);
                    shiftLayers({quorvelbghd.get(), lightshd.get(), foregroundshithd.get()}, SHIFT);
                }
                break;
            case 3200: {
                camMovement = 0.03;
                flx::make<flx::FlxTimer>()->start(0.1, [this](flx::FlxTimer* t) {
                    defaultCamZoom -= 0.01;
                    if (defaultCamZoom > 0.9) t->reset(0.1);
                });
                break;
            }
            case 3232:
                makeBlack();
                if (camGame && ClientPrefs::flashing) camGame->flash(0xFFFF0000u, 0.6);
                add(black);
                if (camHUD) camHUD->visible = false;
                black->scrollFactor.set(0, 0);
                black->screenCenter();
                break;
            default:
                break;
        }
    } else if ((curSong == "Pell-Hadrow" && curStep == 1228) ||
               (curSong == "Kresh Vollo" && curStep == 1152)) {
        makeBlack();
        if (camHUD) black->cameras = {camHUD};
        add(black);
    }
}

// ---------------------------------------------------------------------------
// Scripts, teardown
// ---------------------------------------------------------------------------
void PlayState::destroy() {
    // A video still playing must never call back into a dead state.
    if (videoCurrentlyPlaying) videoCurrentlyPlaying->destroy();
    preventLuaRemove = true;
    const std::size_t count = luaArray.size();
    for (std::size_t i = 0; i < count && i < luaArray.size(); ++i) {
        Ref<JambleLua> lua = luaArray[i];
        if (!lua) continue;
        lua->call("onDestroy", {});
        lua->stop();
    }
    luaArray.clear();
    MusicBeatState::destroy();
}

void PlayState::cancelFadeTween() {
    auto* m = music();
    if (!m) return;
    if (m->fadeTween) m->fadeTween->cancel();
    m->fadeTween = nullptr;
}

void PlayState::removeLua(JambleLua* lua) {
    if (preventLuaRemove || !lua) return;
    auto it = std::find_if(luaArray.begin(), luaArray.end(),
                           [lua](const Ref<JambleLua>& l) { return l.get() == lua; });
    if (it != luaArray.end()) luaArray.erase(it);
}

Dynamic PlayState::callOnLuas(const std::string& event, const std::vector<Dynamic>& args) {
    Dynamic returnVal(JambleLua::Function_Continue);
    const std::size_t count = luaArray.size();
    for (std::size_t i = 0; i < count && i < luaArray.size(); ++i) {
        Ref<JambleLua> lua = luaArray[i];
        if (!lua) continue;
        Dynamic ret = lua->call(event, args);
        auto v = answerValue(ret);
        if (!v || !(*v == JambleLua::Function_Continue)) returnVal = ret;
    }
    return returnVal;
}

void PlayState::setOnLuas(const std::string& variable, const Dynamic& arg) {
    const std::size_t count = luaArray.size();
    for (std::size_t i = 0; i < count && i < luaArray.size(); ++i)
        if (Ref<JambleLua> lua = luaArray[i]) lua->set(variable, arg);
}

// ---------------------------------------------------------------------------
// Beat
// ---------------------------------------------------------------------------
void PlayState::beatHit() {
    MusicBeatState::beatHit();
    if (lastBeatHit >= curBeat) {
        FLX_TRACE("BEAT HIT: " << curBeat << ", LAST HIT: " << lastBeatHit);
        return;
    }
    if (generatedMusic && notes)
        notes->sortByY(ClientPrefs::downScroll ? flx::FlxSort::ASCENDING : flx::FlxSort::DESCENDING);

    const Dynamic section = sectionAt(static_cast<int>(std::floor(curStep / 16.0)));
    if (!section.isNull()) {
        if (section.get("changeBPM").asBool()) {
            Conductor::changeBPM(section.get("bpm").asFloat());
            setOnLuas("curBpm", Conductor::bpm);
            setOnLuas("crochet", Conductor::crochet);
            setOnLuas("stepCrochet", Conductor::stepCrochet);
        }
        setOnLuas("mustHitSection", section.get("mustHitSection").asBool());
    }

    if (camZooming && camGame && camHUD && camGame->zoom < 1.35 && ClientPrefs::camZooms &&
        curBeat % 4 == 0) {
        camGame->zoom += 0.015;
        camHUD->zoom += 0.03;
    }
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        if (!icon) continue;
        icon->setGraphicSize(static_cast<int>(icon->width + 30));
        icon->updateHitbox();
    }

    stageBeatBefore();
    songTimedEffects();

    // A speed of 0 (the "Set GF Speed" event) means the spectator never dances.
    if (gf && gfSpeed != 0 && curBeat % gfSpeed == 0 && !gf->stunned) gf->dance();
    if (curBeat % 2 == 0) {
        if (boyfriend && hasAnim(boyfriend.get()) && !startsWith(animName(boyfriend.get()), "sing") &&
            !boyfriend->specialAnim)
            boyfriend->dance();
        if (dad && hasAnim(dad.get()) && !startsWith(animName(dad.get()), "sing") && !dad->stunned)
            dad->dance();
    } else if (dad && dad->danceIdle && hasAnim(dad.get()) && !startsWith(dad->curCharacter, "gf") &&
               !startsWith(animName(dad.get()), "sing") && !dad->stunned && dad->curCharacter != "ombri") {
        dad->dance();
    }

    stageBeatAfter();

    lastBeatHit = curBeat;
    setOnLuas("curBeat", curBeat);
    callOnLuas("onBeatHit", {});
}

// ---------------------------------------------------------------------------
// Score and rating
// ---------------------------------------------------------------------------
void PlayState::RecalculateRating() {
    setOnLuas("score", songScore);
    setOnLuas("misses", songMisses);
    setOnLuas("ghostMisses", ghostMisses);
    setOnLuas("hits", songHits);
    if (isStop(callOnLuas("onRecalculateRating", {}))) return;

    const std::int32_t counted = (songMisses - ghostMisses + songHits) * 350;
    ratingPercent = static_cast<double>(songScore) / static_cast<double>(counted);
    if (!std::isnan(ratingPercent) && ratingPercent < 0) ratingPercent = 0;

    const int rows = ratingStuff.size();
    if (std::isnan(ratingPercent)) {
        ratingString = "?";
    } else if (ratingPercent >= 1) {
        ratingPercent = 1;
        ratingString = ratingStuff.at(rows - 1).at(0).asString();
    } else {
        for (int i = 0; i < rows - 1; ++i) {
            const Dynamic row = ratingStuff.at(i);
            if (ratingPercent < row.at(1).asFloat()) {
                ratingString = row.at(0).asString();
                break;
            }
        }
    }
    setOnLuas("rating", ratingPercent);
    setOnLuas("ratingName", ratingString ? Dynamic(*ratingString) : Dynamic());
}

std::string PlayState::scoreText() const {
    std::string line =
        "Score: " + std::to_string(songScore) + " | Misses: " + std::to_string(songMisses) + " | Rating: ";
    if (!ratingString || *ratingString == "?") return line + "?";
    return line + *ratingString + " (" +
           std::to_string(static_cast<long long>(std::floor(ratingPercent * 100))) + "%)";
}

// ---------------------------------------------------------------------------
// By name
// ---------------------------------------------------------------------------
FLX_CLASS(PlayState, MusicBeatState) {
    field("camMovement", &PlayState::camMovement);
    field("modchartTweens", &PlayState::modchartTweens);
    field("modchartSprites", &PlayState::modchartSprites);
    field("modchartTimers", &PlayState::modchartTimers);
    field("isCameraOnForcedPos", &PlayState::isCameraOnForcedPos);
    field("boyfriendMap", &PlayState::boyfriendMap);
    field("dadMap", &PlayState::dadMap);
    field("gfMap", &PlayState::gfMap);
    field("videoCurrentlyPlaying", &PlayState::videoCurrentlyPlaying);
    field("killthatStupidAssTimer", &PlayState::killthatStupidAssTimer);
    field("isVideoCurrentlyPlaying", &PlayState::isVideoCurrentlyPlaying);
    field("BF_X", &PlayState::BF_X);
    field("BF_Y", &PlayState::BF_Y);
    field("DAD_X", &PlayState::DAD_X);
    field("DAD_Y", &PlayState::DAD_Y);
    field("GF_X", &PlayState::GF_X);
    field("GF_Y", &PlayState::GF_Y);
    field("boyfriendGroup", &PlayState::boyfriendGroup);
    field("dadGroup", &PlayState::dadGroup);
    field("gfGroup", &PlayState::gfGroup);
    field("vocals", &PlayState::vocals);
    field("dad", &PlayState::dad);
    field("gf", &PlayState::gf);
    field("boyfriend", &PlayState::boyfriend);
    field("notes", &PlayState::notes);
    field("unspawnNotes", &PlayState::pendingNotes, &PlayState::setPendingNotes);
    field("eventNotes", &PlayState::eventNotes);
    field("strumLine", &PlayState::strumLine);
    field("curSection", &PlayState::curSection);
    field("camFollow", &PlayState::camFollow);
    field("camFollowPos", &PlayState::camFollowPos);
    field("dodgeAAAAAA", &PlayState::dodgeAAAAAA);
    field("strumLineNotes", &PlayState::strumLineNotes);
    field("opponentStrums", &PlayState::opponentStrums);
    field("playerStrums", &PlayState::playerStrums);
    field("grpNoteSplashes", &PlayState::grpNoteSplashes);
    field("camZooming", &PlayState::camZooming);
    field("curSong", &PlayState::curSong);
    field("gfSpeed", &PlayState::gfSpeed);
    field("health", &PlayState::health);
    field("combo", &PlayState::combo);
    field("healthBarBG", &PlayState::healthBarBG);
    field("healthBar", &PlayState::healthBar);
    field("songPercent", &PlayState::songPercent);
    field("timeBarBG", &PlayState::timeBarBG);
    field("timeBar", &PlayState::timeBar);
    field("generatedMusic", &PlayState::generatedMusic);
    field("endingSong", &PlayState::endingSong);
    field("startingSong", &PlayState::startingSong);
    field("updateTime", &PlayState::updateTime);
    field("floatshit", &PlayState::floatshit);
    field("botplaySine", &PlayState::botplaySine);
    field("botplayTxt", &PlayState::botplayTxt);
    field("iconP1", &PlayState::iconP1);
    field("iconP2", &PlayState::iconP2);
    field("camHUD", &PlayState::camHUD);
    field("camGame", &PlayState::camGame);
    field("camOther", &PlayState::camOther);
    field("dialogue", &PlayState::dialogue);
    field("dialogueJson", &PlayState::dialogueJson);
    field("halloweenBG", &PlayState::halloweenBG);
    field("halloweenWhite", &PlayState::halloweenWhite);
    field("pollwickCityLights", &PlayState::pollwickCityLights);
    field("pollwickTrain", &PlayState::pollwickTrain);
    field("kabrimLightsBlack", &PlayState::kabrimLightsBlack);
    field("kabrimLightsBlackTween", &PlayState::kabrimLightsBlackTween);
    field("pollwickCityLightsEvent", &PlayState::pollwickCityLightsEvent);
    field("pollwickCityLightsEventTween", &PlayState::pollwickCityLightsEventTween);
    field("trainSound", &PlayState::trainSound);
    field("vorrelKillingState", &PlayState::vorrelKillingState);
    field("vorrel", &PlayState::vorrel);
    field("vorrelMetalPole", &PlayState::vorrelMetalPole);
    field("vorrelLight", &PlayState::vorrelLight);
    field("vorrelCorpse", &PlayState::vorrelCorpse);
    field("vorrelCorpseTwo", &PlayState::vorrelCorpseTwo);
    field("bgVorrel", &PlayState::bgVorrel);
    field("grpVorrelParticles", &PlayState::grpVorrelParticles);
    field("grpVorrelDancers", &PlayState::grpVorrelDancers);
    field("fastCar", &PlayState::fastCar);
    field("GOLDNOTE", &PlayState::GOLDNOTE);
    field("upperBoppers", &PlayState::upperBoppers);
    field("bottomBoppers", &PlayState::bottomBoppers);
    field("santa", &PlayState::santa);
    field("heyTimer", &PlayState::heyTimer);
    field("quorvelbg", &PlayState::quorvelbg);
    field("audience", &PlayState::audience);
    field("lights", &PlayState::lights);
    field("foregroundshit", &PlayState::foregroundshit);
    field("quorvelbghd", &PlayState::quorvelbghd);
    field("lightshd", &PlayState::lightshd);
    field("foregroundshithd", &PlayState::foregroundshithd);
    field("quorvelbgcorrupted", &PlayState::quorvelbgcorrupted);
    field("lightscorrupted", &PlayState::lightscorrupted);
    field("foregroundshitcorrupted", &PlayState::foregroundshitcorrupted);
    field("quorvelbgpixel", &PlayState::quorvelbgpixel);
    field("lightspixel", &PlayState::lightspixel);
    field("foregroundshitpixel", &PlayState::foregroundshitpixel);
    field("veskbg", &PlayState::veskbg);
    field("crowd", &PlayState::crowd);
    field("ring", &PlayState::ring);
    field("lightsvesk", &PlayState::lightsvesk);
    field("ringfront", &PlayState::ringfront);
    field("tint", &PlayState::tint);
    field("blackBars", &PlayState::blackBars);
    field("bgGirls", &PlayState::bgGirls);
    field("wiggleShit", &PlayState::wiggleShit);
    field("bgGhouls", &PlayState::bgGhouls);
    field("songScore", &PlayState::songScore);
    field("songHits", &PlayState::songHits);
    field("songMisses", &PlayState::songMisses);
    field("ghostMisses", &PlayState::ghostMisses);
    field("scoreTxt", &PlayState::scoreTxt);
    field("black", &PlayState::black);
    field("timeTxt", &PlayState::timeTxt);
    field("scoreTxtTween", &PlayState::scoreTxtTween);
    field("windowlol", &PlayState::windowlol);
    field("istherewindow", &PlayState::istherewindow);
    field("healthDrainStuff", &PlayState::healthDrainStuff);
    field("canDodge", &PlayState::canDodge);
    field("defaultCamZoom", &PlayState::defaultCamZoom);
    field("inCutscene", &PlayState::inCutscene);
    field("songLength", &PlayState::songLength);
    field("storyDifficultyText", &PlayState::storyDifficultyText);
    field("detailsText", &PlayState::detailsText);
    field("detailsPausedText", &PlayState::detailsPausedText);
    field("luaArray", &PlayState::luaArray);
    field("keysPressed", &PlayState::keysPressed);
    field("boyfriendIdleTime", &PlayState::boyfriendIdleTime);
    field("boyfriendIdled", &PlayState::boyfriendIdled);
    field("backgroundGroup", &PlayState::backgroundGroup);
    field("foregroundGroup", &PlayState::foregroundGroup);
    field("luaDebugGroup", &PlayState::luaDebugGroup);
    field("dialogueCount", &PlayState::dialogueCount);
    field("startTimer", &PlayState::startTimer);
    field("finishTimer", &PlayState::finishTimer);
    field("perfectMode", &PlayState::perfectMode);
    field("previousFrameTime", &PlayState::previousFrameTime);
    field("lastReportedPlayheadPosition", &PlayState::lastReportedPlayheadPosition);
    field("songTime", &PlayState::songTime);
    field("debugNum", &PlayState::debugNum);
    field("noteTypeMap", &PlayState::noteTypeMap);
    field("eventPushedMap", &PlayState::eventPushedMap);
    field("paused", &PlayState::paused);
    field("startedCountdown", &PlayState::startedCountdown);
    field("canPause", &PlayState::canPause);
    field("vorrelSpeed", &PlayState::vorrelSpeed);
    field("isDead", &PlayState::isDead);
    field("transitioning", &PlayState::transitioning);
    field("fastCarCanDrive", &PlayState::fastCarCanDrive);
    field("trainMoving", &PlayState::trainMoving);
    field("trainFrameTiming", &PlayState::trainFrameTiming);
    field("trainCars", &PlayState::trainCars);
    field("trainFinishing", &PlayState::trainFinishing);
    field("trainCooldown", &PlayState::trainCooldown);
    field("startedMoving", &PlayState::startedMoving);
    field("preventLuaRemove", &PlayState::preventLuaRemove);
    field("lastStepHit", &PlayState::lastStepHit);
    field("lightningStrikeBeat", &PlayState::lightningStrikeBeat);
    field("lightningOffset", &PlayState::lightningOffset);
    field("lastBeatHit", &PlayState::lastBeatHit);
    field("ratingString", &PlayState::ratingString);
    field("ratingPercent", &PlayState::ratingPercent);
    field("curLight", &PlayState::curLight);
    field("curLightEvent", &PlayState::curLightEvent);
    method("create", &PlayState::create);
    method("addTextToDebug", &PlayState::addTextToDebug);
    method("reloadHealthBarColors", &PlayState::reloadHealthBarColors);
    method("addCharacterToList", &PlayState::addCharacterToList);
    method("startCharacterPos", &PlayState::startCharacterPos, {false});
    method("videoIntro", &PlayState::videoIntro);
    method("startDialogue", &PlayState::startDialogue, {Dynamic()});
    method("lannetIntro", &PlayState::lannetIntro);
    method("startCountdown", &PlayState::startCountdown);
    method("fadeIn", &PlayState::fadeIn);
    method("startNextDialogue", &PlayState::startNextDialogue);
    method("startSong", &PlayState::startSong);
    method("generateSong", &PlayState::generateSong);
    method("eventPushed", &PlayState::eventPushed);
    method("eventNoteEarlyTrigger", &PlayState::eventNoteEarlyTrigger);
    method("sortByShit",
           [](PlayState&, Note* a, Note* b) { return a && b ? PlayState::sortByShit(*a, *b) : 0; });
    method("sortByTime", &PlayState::sortByTime);
    method("generateStaticArrows", &PlayState::generateStaticArrows);
    method("tweenCamIn", &PlayState::tweenCamIn);
    method("openSubState",
           [](PlayState& ps, const Dynamic& sub) { ps.openSubState(sub.as<flx::FlxSubState>()); });
    method("closeSubState", &PlayState::closeSubState);
    method("onFocus", &PlayState::onFocus);
    method("onFocusLost", &PlayState::onFocusLost);
    method("resyncVocals", &PlayState::resyncVocals);
    method("update", &PlayState::update);
    method("doDeathCheck", &PlayState::doDeathCheck);
    method("checkEventNote", &PlayState::checkEventNote);
    method("getControl", &PlayState::getControl);
    method("triggerEventNote", &PlayState::triggerEventNote);
    method("moveCameraSection", &PlayState::moveCameraSection, {Dynamic()});
    method("moveCamera", &PlayState::moveCamera);
    method("snapCamFollowToPos", &PlayState::snapCamFollowToPos);
    method("finishSong", &PlayState::finishSong);
    method("endSong", &PlayState::endSong);
    method("KillNotes", &PlayState::KillNotes);
    method("popUpScore", &PlayState::popUpScore);
    method("keyShit", &PlayState::keyShit);
    method("ghostMiss", &PlayState::ghostMiss, {false, 0, false});
    method("noteMiss", &PlayState::noteMiss, {1, false});
    method("goodNoteHit", &PlayState::goodNoteHit);
    method("spawnNoteSplashOnNote", &PlayState::spawnNoteSplashOnNote);
    method("spawnNoteSplash", &PlayState::spawnNoteSplash, {Dynamic()});
    method("resetFastCar", &PlayState::resetFastCar);
    method("fastCarDrive", &PlayState::fastCarDrive);
    method("trainStart", &PlayState::trainStart);
    method("updateTrainPos", &PlayState::updateTrainPos);
    method("trainReset", &PlayState::trainReset);
    method("lightningStrikeShit", &PlayState::lightningStrikeShit);
    method("killHenchmen", &PlayState::killHenchmen);
    method("resetVorrelKill", &PlayState::resetVorrelKill);
    method("destroy", &PlayState::destroy);
    method("cancelFadeTween", &PlayState::cancelFadeTween);
    method("removeLua", &PlayState::removeLua);
    method("stepHit", &PlayState::stepHit);
    method("beatHit", &PlayState::beatHit);
    method("callOnLuas", &PlayState::callOnLuas);
    method("setOnLuas", &PlayState::setOnLuas);
    method("StrumPlayAnim", &PlayState::StrumPlayAnim);
    method("RecalculateRating", &PlayState::RecalculateRating);

    staticField("STRUM_X", &PlayState::STRUM_X);
    staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL);
    staticField("ratingStuff", &PlayState::ratingStuff);
    staticField("curStage", &PlayState::curStage);
    staticField("isPixelStage", &PlayState::isPixelStage);
    staticField("SONG", &PlayState::SONG);
    staticField("isStoryMode", &PlayState::isStoryMode);
    staticField("storyWeek", &PlayState::storyWeek);
    staticField("storyPlaylist", &PlayState::storyPlaylist);
    staticField("storyDifficulty", &PlayState::storyDifficulty);
    staticField(
        "prevCamFollow",
        [] {
            if (!PlayState::prevCamFollow) return Dynamic();
            return Dynamic::record({{"x", PlayState::prevCamFollow->x}, {"y", PlayState::prevCamFollow->y}});
        },
        [](const Dynamic& v) {
            if (v.isRecord())
                PlayState::prevCamFollow = flx::FlxPoint{v.get("x").asFloat(), v.get("y").asFloat()};
            else
                PlayState::prevCamFollow.reset();
        });
    staticField("prevCamFollowPos", &PlayState::prevCamFollowPos);
    staticField("practiceMode", &PlayState::practiceMode);
    staticField("usedPractice", &PlayState::usedPractice);
    staticField("changedDifficulty", &PlayState::changedDifficulty);
    staticField("cpuControlled", &PlayState::cpuControlled);
    staticField("campaignScore", &PlayState::campaignScore);
    staticField("campaignMisses", &PlayState::campaignMisses);
    staticField("seenCutscene", &PlayState::seenCutscene);
    staticField("deathCounter", &PlayState::deathCounter);
    staticField("daPixelZoom", &PlayState::daPixelZoom);
    constructor<>();
}
