// The play state by name.
#include "play/PlayState.hpp"

#include "app/FlxSubState.hpp"
#include "core/Registry.hpp"
#include "cutscenes/FlxVideo.hpp"
#include "display/FlxBar.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxObject.hpp"
#include "display/FlxSprite.hpp"
#include "display/FlxText.hpp"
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
#include "scripting/JambleLua.hpp"
#include "scripting/ModchartSprite.hpp"
#include "sound/FlxSound.hpp"
#include "tween/FlxTimer.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;

// ---------------------------------------------------------------------------
// By name
// ---------------------------------------------------------------------------
FLX_CLASS(PlayState, MusicBeatState) {
    // The string is the name scripts use and the pointer is what it reaches. Nothing ties the two
    // together, so a misspelled string still compiles and only breaks lookups by name. Put a new
    // field at the same place here as in the header.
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
    // generateSong puts a new sound here, so a reference taken by a script before that call no
    // longer points at the song's vocals.
    field("vocals", &PlayState::vocals);
    field("dad", &PlayState::dad);
    field("gf", &PlayState::gf);
    field("boyfriend", &PlayState::boyfriend);
    field("notes", &PlayState::notes);
    // Goes through a getter and setter because the plain vector still holds the notes already
    // spawned. With 500 notes and the cursor at 120, a read gives the last 380. The getter returns
    // a new vector each time, and unspawnCursor itself has no name here, so scripts cannot move it
    // out of step with the list.
    field("unspawnNotes", &PlayState::pendingNotes, &PlayState::setPendingNotes);
    // Before its sort, generateSong asks the scripts for early triggers while this list is already
    // reachable, so a script may add to it or replace it at that moment; the sort is written to
    // cope with that.
    field("eventNotes", &PlayState::eventNotes);
    field("strumLine", &PlayState::strumLine);
    field("curSection", &PlayState::curSection);
    field("camFollow", &PlayState::camFollow);
    field("camFollowPos", &PlayState::camFollowPos);
    field("dodgeAAAAAA", &PlayState::dodgeAAAAAA);
    // generateStaticArrows adds each receptor both here and to one side's group, so an arrow moved
    // through playerStrums or opponentStrums is the same object found in this list.
    field("strumLineNotes", &PlayState::strumLineNotes);
    field("opponentStrums", &PlayState::opponentStrums);
    field("playerStrums", &PlayState::playerStrums);
    field("grpNoteSplashes", &PlayState::grpNoteSplashes);
    field("camZooming", &PlayState::camZooming);
    field("curSong", &PlayState::curSong);
    field("gfSpeed", &PlayState::gfSpeed);
    // Bound straight to the member: no PlayState method runs on a write by name, so whatever
    // depends on the new value has to catch up by itself.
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
    // The stage sprites from here on start as empty references, and a name being registered says
    // nothing about its object existing. A script has to expect null.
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
    // These counters are plain members, so a write by name does not call RecalculateRating; that
    // method is registered below and has to be called separately.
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
    // Filled by generateSong with one entry per distinct note type, set to true. Notes without a
    // type share the empty string as key.
    field("noteTypeMap", &PlayState::noteTypeMap);
    // Filled by eventPushed as entries are collected, so the chart's event names are in it before
    // the scripts are asked for early triggers. Repeats of a name share one key.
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
    // For virtual methods such as this one the member pointer still dispatches virtually, so a
    // call by name on a derived state runs its override. Header helpers such as judgement,
    // scoreText and buildStage are left without a name here.
    method("create", &PlayState::create);
    method("addTextToDebug", &PlayState::addTextToDebug);
    method("reloadHealthBarColors", &PlayState::reloadHealthBarColors);
    method("addCharacterToList", &PlayState::addCharacterToList);
    // A member pointer carries no default arguments, so those in the header are repeated in the
    // braces and fill the last parameters. startCharacterPos(ch) by name thus runs with gfCheck
    // false. Change a default in both places, or the two kinds of call drift apart.
    method("startCharacterPos", &PlayState::startCharacterPos, {false});
    method("videoIntro", &PlayState::videoIntro);
    // The null default stands in for the header's std::nullopt, a song left out, which is not the
    // same as an empty name.
    method("startDialogue", &PlayState::startDialogue, {Dynamic()});
    method("lannetIntro", &PlayState::lannetIntro);
    method("startCountdown", &PlayState::startCountdown);
    method("fadeIn", &PlayState::fadeIn);
    method("startNextDialogue", &PlayState::startNextDialogue);
    method("countdownTick", &PlayState::countdownTick);
    method("startSong", &PlayState::startSong);
    // The path argument has no default and still has to be passed, though generateSong takes the
    // song from SONG and ignores it.
    method("generateSong", &PlayState::generateSong);
    method("eventPushed", &PlayState::eventPushed);
    method("eventNoteEarlyTrigger", &PlayState::eventNoteEarlyTrigger);
    // The C++ method is static and takes references. The wrapper accepts the instance it does not
    // need and takes pointers, since a script can pass null: a null on either side compares as
    // equal and returns 0 instead of being dereferenced.
    method("sortByShit",
           [](PlayState&, Note* a, Note* b) { return a && b ? PlayState::sortByShit(*a, *b) : 0; });
    // An instance method, unlike sortByShit, because it asks the scripts for the early trigger of
    // both entries on every call.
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
    method("updateLiveNote", &PlayState::updateLiveNote);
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
    // Three defaults for three parameters, so a bare call works. The direction falls back to 0
    // here but to 1 in noteMiss, as in the header.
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

    // This static is a reference to PlaySession's variable, and taking the address of a reference
    // gives the address of what it refers to. A write by name therefore lands in PlaySession
    // itself, as it does for the other shared ones: curStage, isPixelStage, SONG, storyWeek,
    // storyDifficulty, daPixelZoom and the middle-scroll offset.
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
    // An optional point is not registered by its address like its neighbours; a pair of functions
    // translates it: no point reads as null, a point as a record with x and y.
    staticField(
        "prevCamFollow",
        [] {
            // Has to come first, since the line below reaches into the optional, which is
            // undefined when it is empty.
            if (!PlayState::prevCamFollow) return Dynamic();
            // The record is built fresh from copied numbers. Changing its x does not move the
            // stored point; the whole record has to be written back.
            return Dynamic::record({{"x", PlayState::prevCamFollow->x}, {"y", PlayState::prevCamFollow->y}});
        },
        [](const Dynamic& v) {
            // A record such as {x: 400, y: 130} stores a point at 400, 130. A value that is not a
            // record, null included, clears the stored point.
            if (v.isRecord())
                PlayState::prevCamFollow = flx::FlxPoint{v.get("x").asFloat(), v.get("y").asFloat()};
            else
                PlayState::prevCamFollow.reset();
        });
    staticField("prevCamFollowPos", &PlayState::prevCamFollowPos);
    // Of the statics from here to deathCounter, usedPractice and changedDifficulty are left off
    // the scriptWritable list below.
    staticField("practiceMode", &PlayState::practiceMode);
    staticField("usedPractice", &PlayState::usedPractice);
    staticField("changedDifficulty", &PlayState::changedDifficulty);
    staticField("cpuControlled", &PlayState::cpuControlled);
    staticField("campaignScore", &PlayState::campaignScore);
    staticField("campaignMisses", &PlayState::campaignMisses);
    staticField("seenCutscene", &PlayState::seenCutscene);
    staticField("deathCounter", &PlayState::deathCounter);
    staticField("daPixelZoom", &PlayState::daPixelZoom);
    // Not SONG: paths are built from its song name.
    scriptWritable(
        {"practiceMode", "cpuControlled", "campaignScore", "campaignMisses", "seenCutscene", "deathCounter"});
    constructor<>();
}
