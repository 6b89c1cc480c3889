// The play state's song end: the score saved, then the next song of the week,
// the week's end or the menu.
#include "play/PlayState.hpp"

#include <cmath>
#include <exception>

#include "app/FlxTransitionableState.hpp"
#include "chart/Song.hpp"
#include "chart/WeekData.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "core/PlaySession.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "cutscenes/QuorvelEndState.hpp"
#include "cutscenes/VeskEndStateNew.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
#include "objects/Note.hpp"
#include "platform/MessageBox.hpp"
#include "play/LoadingState.hpp"
#include "play/PlayStateHelpers.hpp"
#include "save/FlxSave.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

// ---------------------------------------------------------------------------
// The song's end (the short road: score saved, then the next song or the title)
// ---------------------------------------------------------------------------
void PlayState::finishSong() {
    FLX_TRACE("shit");
    updateTime = false;
    // Muted here rather than stopped, so the track runs on during the wait below; endSong() stops
    // it once the next chart has loaded.
    if (auto* m = music()) m->setVolume(0);
    // endSong() raises this flag for "pell-hadrow" in story mode. A second call here, for example
    // during that song's short closing wait, then leaves before the ending and its score saving
    // can run twice.
    if (killthatStupidAssTimer) {
        FLX_TRACE("Fuck you!");
        return;
    }
    // The offset is in milliseconds and the timer takes seconds: 150 waits 0.15 s before
    // endSong(). Zero or a negative offset ends the song at once.
    if (ClientPrefs::noteOffset > 0) {
        finishTimer = flx::make<flx::FlxTimer>();
        finishTimer->start(ClientPrefs::noteOffset / 1000.0, [this](flx::FlxTimer*) { endSong(); });
    } else {
        endSong();
    }
}

void PlayState::endSong() {
    if (!startingSong) {
        // Notes left unplayed cost health, except those in the last safe zone of the song. With a
        // length of 120000 and a zone of 160 the limit is 119840: a leftover note at 119800 costs
        // 0.0475, one at 119900 costs nothing.
        const double limit = songLength - Conductor::safeZoneOffset;
        if (notes)
            notes->forEachAlive([&](const Ref<Note>& n) {
                if (n->strumTime < limit) health -= 0.0475;
            });
        // Notes from the cursor on have not been put into the notes group yet, so the loop above
        // cannot see them. Both places must be charged.
        for (std::size_t i = unspawnCursor; i < unspawnNotes.size(); ++i)
            if (unspawnNotes[i] && unspawnNotes[i]->strumTime < limit) health -= 0.0475;
        // The charges may bring health to zero or below. The game over screen then takes the
        // song's place, and nothing below runs: no score is saved and the playlist stays as it
        // was.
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
    // The scripts' answer is dropped, unlike that of "onGameOver" in doDeathCheck(), so a script
    // cannot hold the ending back from here.
    callOnLuas("onEndSong", {});

    // Runs before the split between free play and story, so both save the song's score. A rating
    // that is not a number is stored as 0.
    if (SONG.get("validScore").asBool())
        Highscore::saveScore(songName(), songScore, storyDifficulty,
                             std::isnan(ratingPercent) ? 0 : ratingPercent);

    // Shared by free play, a next chart that fails to load, and weeks without an ending of their
    // own. The flags are cleared before the switch so that they do not carry over into the next
    // song picked.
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
    // Added before the playlist is tested, so the week score saved below includes the last song.
    campaignScore += songScore;
    campaignMisses += songMisses;
    // The front entry is the song that just ended; dropping it makes the front the next song.
    // Erasing from an empty list would be undefined, hence the test.
    if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());
    if (storyPlaylist.empty()) {
        if (storyWeek >= 0 && storyWeek < static_cast<int>(WeekData::weeksList.size()))
            PlaySession::weekCompleted[WeekData::weeksList[static_cast<std::size_t>(storyWeek)]] = true;
        // SONG is still the week's last song here, so its flag alone decides whether the whole
        // week's score is stored.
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
    // Both names are copied before SONG and the playlist change; the ended song's name is still
    // needed after SONG holds the new chart.
    const std::string next = storyPlaylist.front();
    const std::string endedSong = songName();
    FLX_TRACE("LOADING NEXT SONG");
    FLX_TRACE(Paths::formatToSongPath(next) << suffix);
    // A missing or broken chart for the next song ends the week with a clear
    // message instead of taking the game down.
    Dynamic nextSong;
    try {
        // Loaded into a local value, so SONG keeps the ended song if this throws.
        nextSong = Song::loadFromJson(next + suffix, next);
    } catch (const std::exception& e) {
        FLX_TRACE("Could not load the next song: " << e.what());
        flx::showMessageBox("Error",
                            std::string("Could not load the next song \"") + next + "\": " + e.what());
        // The remaining songs are dropped, and this road neither marks the week as completed nor
        // saves a week score.
        storyPlaylist.clear();
        backToMenu();
        return;
    }
    // Set only once the chart has loaded, so the error road above leaves these flags alone.
    flx::FlxTransitionableState::skipNextTransIn = true;
    flx::FlxTransitionableState::skipNextTransOut = true;
    prevCamFollow = camFollow;
    prevCamFollowPos = camFollowPos;
    SONG = nextSong;
    if (auto* m = music()) m->stop();
    // Captures nothing, so the delayed call below can hold its own copy without relying on this
    // state's members. A running fade is cancelled first so that it does not go on changing the
    // music's volume.
    auto goOn = [] {
        if (auto* m = music()) {
            if (m->fadeTween) m->fadeTween->cancel();
            m->fadeTween = nullptr;
        }
        MusicBeatState::switchState(LoadingState::getNextState(flx::make<PlayState>(), false));
    };
    if (Paths::formatToSongPath(endedSong) == "tashpol") {
        const double zoom = camGame ? camGame->zoom : 1;
        // The sprite is three screens wide and high. With a width of 1280 and a zoom of 1 it spans
        // -1280 to 2560, covering the view with a screen to spare on each side; the zero scroll
        // factor keeps it there wherever the camera stands.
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
