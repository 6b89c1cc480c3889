#pragma once
// The state that plays one song: stage and characters, chart to notes, the
// countdown and the song clock, scrolling, input and judgement, score, health
// and rating, the beat and the camera, and the calls into the song's scripts.
//
// Every field and static below is reachable by name ("PlayState" in the
// registry), in declaration order; scripts walk them along dotted paths.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "core/PlaySession.hpp"
#include "core/Dynamic.hpp"
#include "core/FlxPoint.hpp"
#include "display/FlxGroup.hpp"

namespace flx {
class FlxCamera;
class FlxObject;
class FlxSound;
class FlxSprite;
class FlxText;
class FlxBar;
class FlxTween;
class FlxTimer;
class FlxSubState;
}  // namespace flx
class Note;
class StrumNote;
class NoteSplash;
class Character;
class Boyfriend;
class HealthIcon;
class AttachedSprite;
class BGSprite;
class BackgroundDancer;
class BackgroundGirls;
class WiggleEffect;
class ModchartSprite;
class JambleLua;
class FlxVideo;

class PlayState : public MusicBeatState {
public:
    PlayState();
    ~PlayState() override;

    // ---- fields, in declaration order ----
    double camMovement = 0.09;
    std::map<std::string, flx::Ref<flx::FlxTween>> modchartTweens;
    std::map<std::string, flx::Ref<ModchartSprite>> modchartSprites;
    std::map<std::string, flx::Ref<flx::FlxTimer>> modchartTimers;
    bool isCameraOnForcedPos = false;
    std::map<std::string, flx::Ref<Boyfriend>> boyfriendMap;
    std::map<std::string, flx::Ref<Character>> dadMap;
    std::map<std::string, flx::Ref<Character>> gfMap;
    flx::Ref<FlxVideo> videoCurrentlyPlaying;
    bool killthatStupidAssTimer = false;
    bool isVideoCurrentlyPlaying = false;
    double BF_X = 770;
    double BF_Y = 100;
    double DAD_X = 100;
    double DAD_Y = 100;
    double GF_X = 400;
    double GF_Y = 130;
    flx::Ref<flx::FlxGroup> boyfriendGroup;
    flx::Ref<flx::FlxGroup> dadGroup;
    flx::Ref<flx::FlxGroup> gfGroup;
    flx::Ref<flx::FlxSound> vocals;
    flx::Ref<Character> dad;
    flx::Ref<Character> gf;
    flx::Ref<Boyfriend> boyfriend;
    flx::Ref<flx::FlxTypedGroup<Note>> notes;
    // Every note of the song, ascending by time. The pending ones are those
    // from unspawnCursor on; spawning moves the cursor instead of erasing the
    // front. By name the list reads (and writes) only the pending part.
    std::vector<flx::Ref<Note>> unspawnNotes;
    std::size_t unspawnCursor = 0;
    flx::Dynamic eventNotes = flx::Dynamic::array();  // chart entries, the chart's own lists
    flx::Ref<flx::FlxSprite> strumLine;
    int curSection = 0;
    flx::FlxPoint camFollow;
    flx::Ref<flx::FlxObject> camFollowPos;
    bool dodgeAAAAAA = false;
    flx::Ref<flx::FlxTypedGroup<StrumNote>> strumLineNotes;
    flx::Ref<flx::FlxTypedGroup<StrumNote>> opponentStrums;
    flx::Ref<flx::FlxTypedGroup<StrumNote>> playerStrums;
    flx::Ref<flx::FlxTypedGroup<NoteSplash>> grpNoteSplashes;
    bool camZooming = false;
    std::string curSong;
    int gfSpeed = 1;
    double health = 1;
    int combo = 0;
    flx::Ref<AttachedSprite> healthBarBG;
    flx::Ref<flx::FlxBar> healthBar;
    double songPercent = 0;
    flx::Ref<flx::FlxSprite> timeBarBG;
    flx::Ref<flx::FlxBar> timeBar;
    bool generatedMusic = false;
    bool endingSong = false;
    bool startingSong = false;
    bool updateTime = false;
    double floatshit = 0;
    double botplaySine = 0;
    flx::Ref<flx::FlxText> botplayTxt;
    flx::Ref<HealthIcon> iconP1;
    flx::Ref<HealthIcon> iconP2;
    flx::Ref<flx::FlxCamera> camHUD;
    flx::Ref<flx::FlxCamera> camGame;
    flx::Ref<flx::FlxCamera> camOther;
    std::vector<std::string> dialogue{"blah blah blah", "coolswag"};
    flx::Dynamic dialogueJson;
    flx::Ref<BGSprite> halloweenBG;
    flx::Ref<BGSprite> halloweenWhite;
    flx::Ref<flx::FlxTypedGroup<BGSprite>> pollwickCityLights;
    flx::Ref<BGSprite> pollwickTrain;
    flx::Ref<ModchartSprite> kabrimLightsBlack;
    flx::Ref<flx::FlxTween> kabrimLightsBlackTween;
    flx::Ref<flx::FlxTypedGroup<BGSprite>> pollwickCityLightsEvent;
    flx::Ref<flx::FlxTween> pollwickCityLightsEventTween;
    flx::Ref<flx::FlxSound> trainSound;
    int vorrelKillingState = 0;
    flx::Ref<BGSprite> vorrel;
    flx::Ref<BGSprite> vorrelMetalPole;
    flx::Ref<BGSprite> vorrelLight;
    flx::Ref<BGSprite> vorrelCorpse;
    flx::Ref<BGSprite> vorrelCorpseTwo;
    flx::Ref<BGSprite> bgVorrel;
    flx::Ref<flx::FlxTypedGroup<BGSprite>> grpVorrelParticles;
    flx::Ref<flx::FlxTypedGroup<BackgroundDancer>> grpVorrelDancers;
    flx::Ref<BGSprite> fastCar;
    bool GOLDNOTE = false;
    flx::Ref<BGSprite> upperBoppers;
    flx::Ref<BGSprite> bottomBoppers;
    flx::Ref<BGSprite> santa;
    double heyTimer = 0;
    flx::Ref<BGSprite> quorvelbg;
    flx::Ref<flx::FlxSprite> audience;
    flx::Ref<BGSprite> lights;
    flx::Ref<BGSprite> foregroundshit;
    flx::Ref<BGSprite> quorvelbghd;
    flx::Ref<BGSprite> lightshd;
    flx::Ref<BGSprite> foregroundshithd;
    flx::Ref<BGSprite> quorvelbgcorrupted;
    flx::Ref<BGSprite> lightscorrupted;
    flx::Ref<BGSprite> foregroundshitcorrupted;
    flx::Ref<BGSprite> quorvelbgpixel;
    flx::Ref<BGSprite> lightspixel;
    flx::Ref<BGSprite> foregroundshitpixel;
    flx::Ref<BGSprite> veskbg;
    flx::Ref<flx::FlxSprite> crowd;
    flx::Ref<flx::FlxSprite> ring;
    flx::Ref<flx::FlxSprite> lightsvesk;
    flx::Ref<flx::FlxSprite> ringfront;
    flx::Ref<flx::FlxSprite> tint;
    flx::Ref<flx::FlxSprite> blackBars;
    flx::Ref<BackgroundGirls> bgGirls;
    flx::Ref<WiggleEffect> wiggleShit;
    flx::Ref<BGSprite> bgGhouls;
    int songScore = 0;
    int songHits = 0;
    int songMisses = 0;
    int ghostMisses = 0;
    flx::Ref<flx::FlxText> scoreTxt;
    flx::Ref<flx::FlxSprite> black;
    flx::Ref<flx::FlxText> timeTxt;
    flx::Ref<flx::FlxTween> scoreTxtTween;
    int windowlol = 0;
    bool istherewindow = false;
    bool healthDrainStuff = false;
    bool canDodge = false;
    double defaultCamZoom = 1.05;
    bool inCutscene = false;
    double songLength = 0;
    std::string storyDifficultyText;
    std::string detailsText;
    std::string detailsPausedText;
    std::vector<flx::Ref<JambleLua>> luaArray;
    std::vector<bool> keysPressed{false, false, false, false};
    double boyfriendIdleTime = 0;
    bool boyfriendIdled = false;
    flx::Ref<flx::FlxGroup> backgroundGroup;
    flx::Ref<flx::FlxGroup> foregroundGroup;
    flx::Ref<flx::FlxGroup> luaDebugGroup;
    int dialogueCount = 0;
    flx::Ref<flx::FlxTimer> startTimer;
    flx::Ref<flx::FlxTimer> finishTimer;
    bool perfectMode = false;
    int previousFrameTime = 0;
    int lastReportedPlayheadPosition = 0;
    double songTime = 0;
    int debugNum = 0;
    std::map<std::string, bool> noteTypeMap;
    std::map<std::string, bool> eventPushedMap;
    bool paused = false;
    bool startedCountdown = false;
    bool canPause = true;
    double vorrelSpeed = 0;
    bool isDead = false;
    bool transitioning = false;
    bool fastCarCanDrive = true;
    bool trainMoving = false;
    double trainFrameTiming = 0;
    int trainCars = 8;
    bool trainFinishing = false;
    int trainCooldown = 0;
    bool startedMoving = false;
    bool preventLuaRemove = false;
    int lastStepHit = -1;
    int lightningStrikeBeat = 0;
    int lightningOffset = 8;
    int lastBeatHit = -1;
    std::optional<std::string> ratingString;
    double ratingPercent = 0;
    int curLight = 0;
    int curLightEvent = 0;

    // ---- statics, in declaration order (the play session's are shared with it) ----
    static inline int& STRUM_X = PlaySession::STRUM_X;
    static inline int& STRUM_X_MIDDLESCROLL = PlaySession::STRUM_X_MIDDLESCROLL;
    static flx::Dynamic ratingStuff;  // rows [name, threshold], ascending
    static inline std::string& curStage = PlaySession::curStage;
    static inline bool& isPixelStage = PlaySession::isPixelStage;
    static inline flx::Dynamic& SONG = PlaySession::SONG;  // the ChartSong being played, or null
    static bool isStoryMode;
    static inline int& storyWeek = PlaySession::storyWeek;
    static std::vector<std::string> storyPlaylist;
    static inline int& storyDifficulty = PlaySession::storyDifficulty;  // 0..3
    static std::optional<flx::FlxPoint> prevCamFollow;
    static flx::Ref<flx::FlxObject> prevCamFollowPos;
    static bool practiceMode;
    static bool usedPractice;
    static bool changedDifficulty;
    static bool cpuControlled;
    static int campaignScore;
    static int campaignMisses;
    static bool seenCutscene;
    static int deathCounter;
    static inline double& daPixelZoom = PlaySession::daPixelZoom;

    // ---- methods, in declaration order ----
    void create() override;
    void addTextToDebug(const std::string& text);
    void reloadHealthBarColors();
    void addCharacterToList(const std::string& newCharacter, int type);
    void startCharacterPos(Character* ch, bool gfCheck = false);
    void videoIntro(const std::string& name);
    void startDialogue(const flx::Dynamic& dialogueFile,
                       const std::optional<std::string>& song = std::nullopt);
    void lannetIntro(const flx::Dynamic& dialogueBox);
    void startCountdown();
    void fadeIn();
    void startNextDialogue();
    void startSong();
    void generateSong(const std::string& dataPath);
    void eventPushed(const flx::Dynamic& event);
    double eventNoteEarlyTrigger(const flx::Dynamic& event);
    static int sortByShit(const Note& a, const Note& b);
    int sortByTime(const flx::Dynamic& a, const flx::Dynamic& b);
    void generateStaticArrows(int player);
    void tweenCamIn();
    void openSubState(flx::Ref<flx::FlxSubState> subState) override;
    void closeSubState() override;
    void onFocus() override;
    void onFocusLost() override;
    void resyncVocals();
    void update(double elapsed) override;
    bool doDeathCheck();
    void checkEventNote();
    bool getControl(const std::string& key);
    void triggerEventNote(const std::string& eventName, const std::string& value1, const std::string& value2);
    void moveCameraSection(const flx::Dynamic& id = flx::Dynamic());
    void moveCamera(bool isDad);
    void snapCamFollowToPos(double x, double y);
    void finishSong();
    void endSong();
    void KillNotes();
    void popUpScore(Note* note);
    void keyShit();
    void ghostMiss(bool statement = false, int direction = 0, bool ghostMiss = false);
    void noteMiss(int direction = 1, bool ghostMiss = false);
    void goodNoteHit(Note* note);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int data, Note* note = nullptr);
    void resetFastCar();
    void fastCarDrive();
    void trainStart();
    void updateTrainPos();
    void trainReset();
    void lightningStrikeShit();
    void killHenchmen();
    void resetVorrelKill();
    void destroy() override;
    void cancelFadeTween();
    void removeLua(JambleLua* lua);
    void stepHit() override;
    void beatHit() override;
    flx::Dynamic callOnLuas(const std::string& event, const std::vector<flx::Dynamic>& args);
    void setOnLuas(const std::string& variable, const flx::Dynamic& arg);
    void StrumPlayAnim(bool isDad, int id, double time);
    void RecalculateRating();

    // The countdown timer's tick, given the timer (its loops left decide).
    void countdownTick(flx::FlxTimer* timer);
    // One live note's frame: scroll, clipping, the opponent's hits, botplay,
    // notes let through.
    void updateLiveNote(const flx::Ref<Note>& daNote, double laneSpeed, double fakeCrochet);

    // The rating name of a judgement difference (ms, the +8 included).
    static std::string judgement(double diff);
    // The score line as the frame shows it.
    std::string scoreText() const;
    // The time text for a music time (ms), as the frame shows it.
    std::string timeText(double musicTime) const;
    // Notes waiting to spawn (from the cursor on).
    std::size_t pendingNoteCount() const { return unspawnNotes.size() - unspawnCursor; }
    std::vector<flx::Ref<Note>> pendingNotes() const;
    void setPendingNotes(const std::vector<flx::Ref<Note>>& list);

    // Stage work: the layers built in code, the pollwick event lights, the
    // per-beat passages (before and after the characters dance), the per-frame
    // passage, and the three songs' effects at their steps.
    void buildStage();
    void buildPollwickEventLights();
    void stageBeatBefore();
    void stageBeatAfter();
    void stageUpdate(double elapsed);
    void songTimedEffects();

    // Drift (ms) above which stepHit resynchronises the vocals with the music.
    static constexpr double RESYNC_THRESHOLD = 20;

private:
    int countdownCounter_ = 0;
    bool dialogueBoxMade_ = false;
    double tickBase_ = 0;     // ms of game time, for the frame-time clock
    double lastElapsed_ = 0;  // the frame's seconds, for the car's speed
    int tickCount() const;
};
