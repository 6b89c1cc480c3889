// The play state's chart to notes, event entries and receptors.
#include "play/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <vector>

#include "assets/AssetPath.hpp"
#include "chart/ChartNoteEntry.hpp"
#include "chart/Song.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/Trace.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxSprite.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"
#include "platform/MessageBox.hpp"
#include "play/PlayStateHelpers.hpp"
#include "sound/FlxSound.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxEase.hpp"
#include "tween/FlxTween.hpp"

using flx::Dynamic;
using flx::FlxG;
using flx::Ref;
using namespace PlayStateHelpers;

namespace {

// An event entry [time, lane, name, value 1, value 2] the song can fire: a
// finite time, and a name and values that are text (a number reads as its
// text; a missing one as empty). Anything else is skipped with a trace that
// names `where` and the field.
bool usableEvent(const Dynamic& entry, const std::string& where) {
    std::string problem;
    const Dynamic time = entry.at(0);
    if (!time.isNumber())
        problem = "its time (field 0) is not a number";
    else if (!std::isfinite(time.asFloat()))
        problem = "its time (field 0) is out of range";
    static const char* const textFields[] = {"name (field 2)", "value 1 (field 3)", "value 2 (field 4)"};
    // Field 1, the lane, is not checked here; the callers have already used it to tell events from
    // notes. At i = 3 the message takes textFields[1], "value 1 (field 3)".
    for (int i = 2; i <= 4 && problem.empty(); ++i) {
        const Dynamic v = entry.at(i);
        if (!(v.isNull() || v.isString() || v.isNumber() || v.isBool()))
            problem = std::string("its ") + textFields[i - 2] + " is not text";
    }
    if (problem.empty()) return true;
    FLX_TRACE(where << ": skipping an event: " << problem);
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Chart to notes and event entries
// ---------------------------------------------------------------------------
void PlayState::generateSong(const std::string&) {
    curSong = songName();
    const double chartBpm = SONG.get("bpm").asFloat();
    // Rejects NaN, infinities, zero and negative tempos. The tempo has to be set before
    // stepCrochet is read further down, since hold pieces are spaced by it.
    if (std::isfinite(chartBpm) && chartBpm > 0) {
        Conductor::changeBPM(chartBpm);
    } else {
        FLX_TRACE("Chart of " << curSong << ": \"bpm\" " << SONG.get("bpm").asString()
                              << " is no tempo; playing at 100 BPM");
        Conductor::changeBPM(100);
    }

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

    // Both sources of events, the events file and the chart, come through here. An entry is
    // checked first, so eventPushed and the later sort can rely on a finite time and on text
    // fields.
    auto collectEvent = [this](const Dynamic& entry, const std::string& where = std::string()) {
        if (!usableEvent(entry, where.empty() ? "Chart of " + curSong : where)) return;
        eventNotes.push(entry);
        eventPushed(entry);
    };

    const std::string folder = Paths::formatToSongPath(curSong);
    if (flx::AssetPath::isSafe(folder + "/events") &&
        (std::filesystem::exists(Paths::modsJson(folder + "/events")) ||
         std::filesystem::exists(Paths::json(folder + "/events")))) {
        // A broken events file costs its events, not the song; a broken entry costs itself.
        const std::string eventsFile = std::filesystem::exists(Paths::modsJson(folder + "/events"))
                                           ? Paths::modsJson(folder + "/events")
                                           : Paths::json(folder + "/events");
        try {
            Dynamic eventsData = Song::loadFromJson("events", folder);
            const Dynamic sections = eventsData.get("notes");
            if (!sections.isArray())
                FLX_TRACE(eventsFile << ": \"notes\" is not a list of sections; no events");
            for (int i = 0; sections.isArray() && i < sections.size(); ++i) {
                const Dynamic entries = sections.at(i).get("sectionNotes");
                const std::string where = eventsFile + ": notes[" + std::to_string(i) + "]";
                if (!entries.isArray()) {
                    FLX_TRACE(where << ": not a section with a list \"sectionNotes\"; skipped");
                    continue;
                }
                for (int j = 0; j < entries.size(); ++j) {
                    const Dynamic entry = entries.at(j);
                    const std::string at = where + ".sectionNotes[" + std::to_string(j) + "]";
                    if (!entry.isArray()) {
                        FLX_TRACE(at << ": skipping an event: not a list");
                    } else if (entry.size() > 1 && entry.at(1).isNumber() && entry.at(1).asFloat() < 0) {
                        // A negative lane marks an event. Ordinary notes in the events file are
                        // passed over without a trace.
                        collectEvent(entry, at);
                    }
                }
            }
        } catch (const std::exception& e) {
            FLX_TRACE("Skipping the events file of " << folder << ": " << e.what());
            flx::showMessageBox("Error", std::string("Could not read the song's events: ") + e.what());
        }
    }

    const double stepCrochet = Conductor::stepCrochet;
    double speed2 = ChartNoteEntry::roundedSpeed(songSpeed());
    // Written as a negation so that NaN is caught as well as zero and negative speeds.
    if (!(speed2 > 0)) speed2 = 1;  // no sustain piece at an infinite time

    // A hold never outlasts the song: the instrumental's length, or the
    // chart's sections when the track gives none.
    double songEnd = inst->length();
    // Sixteen steps to a section: 40 sections at 150 ms a step give 40 * 16 * 150 = 96000 ms.
    if (!(songEnd > 0)) songEnd = SONG.get("notes").size() * 16 * stepCrochet;
    bool cutHold = false;

    for (const Dynamic& section : SONG.get("notes").items()) {
        const bool mustHit = section.get("mustHitSection").asBool();
        for (const Dynamic& raw : section.get("sectionNotes").items()) {
            if (!raw.isArray()) continue;
            const ChartNoteEntry entry(raw);
            if (entry.isEvent()) {
                collectEvent(raw);
                continue;
            }
            const double time = entry.strumTime();
            // A NaN time would compare as equal to everything in the sort below and break its
            // ordering, so such notes are dropped before any Note is made.
            if (!std::isfinite(time)) continue;
            const int noteData = entry.direction();
            const bool gottaHitNote = entry.mustPress(mustHit);

            // The previous note is the last one added, in chart order and before the sort; it may
            // be a hold piece of the note before. The first note gets null.
            Ref<Note> prev = unspawnNotes.empty() ? nullptr : unspawnNotes.back();
            auto head = flx::make<Note>(time, noteData, prev);
            head->sustainLength = entry.sustainLength();
            head->set_noteType(entry.noteType());
            head->scrollFactor.set(0, 0);
            unspawnNotes.push_back(head);

            // The test is false for a negative or NaN length, which then counts as no hold.
            double holdLength = head->sustainLength > 0 ? head->sustainLength : 0;
            // What is left of the song from the note on, with a note before 0 counted from 0. With
            // the end at 96000, a note at 95000 has 1000 ms of room, so a 1500 ms hold is cut to
            // 1000. A note past the end gets 0.
            const double room = std::max(0.0, songEnd - std::max(time, 0.0));
            if (!(holdLength <= room)) {
                holdLength = room;
                cutHold = true;
            }
            const int pieces = ChartNoteEntry::sustainPieceCount(holdLength, stepCrochet);
            for (int k = 0; k < pieces; ++k) {
                // Taken from the list anew each time, so the pieces form a chain: the first links
                // to the head, each later one to the piece before it.
                Ref<Note> last = unspawnNotes.back();
                auto piece = flx::make<Note>(ChartNoteEntry::sustainPieceTime(time, k, stepCrochet, speed2),
                                             noteData, last, true);
                piece->set_noteType(head->noteType());
                piece->scrollFactor.set(0, 0);
                unspawnNotes.push_back(piece);
                piece->mustPress = gottaHitNote;
                // Shifts the player's notes half a screen right, 640 at a width of 1280; the head
                // gets the same shift below, so the two stay lined up.
                if (gottaHitNote) piece->x += FlxG::width * 0.5;
            }
            head->mustPress = gottaHitNote;
            if (gottaHitNote) head->x += FlxG::width * 0.5;
            const std::string key = head->noteType().value_or(std::string());
            if (!noteTypeMap.count(key)) noteTypeMap[key] = true;
        }
    }

    if (cutHold)
        FLX_TRACE("Chart of " << curSong << ": holds past the song's end cut at " << songEnd << " ms");

    // Pieces and heads are mixed by time here, since a hold's pieces were added before the next
    // head. The sort is stable, so notes at the same time keep chart order.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(),
                     [](const Ref<Note>& a, const Ref<Note>& b) { return sortByShit(*a, *b) < 0; });
    unspawnCursor = 0;
    if (eventNotes.size() > 1) {
        // sortByTime's keys, asked of the scripts once per event: a script that
        // answers differently each time must not break the sort's order. The
        // list is held, and read from a copy, while they are asked: one may
        // replace or change it meanwhile.
        Dynamic events = eventNotes;
        const Dynamic::Items read = events.items();
        const std::vector<Dynamic> entries(read.begin(), read.end());
        std::vector<std::pair<double, Dynamic>> keyed;
        keyed.reserve(entries.size());
        for (const Dynamic& e : entries) {
            // An event is ordered ahead of its time by its early trigger: one at 5000 with 280
            // gets the key 4720 and sorts before one at 4800 with none.
            const double key = e.at(0).asFloat() - eventNoteEarlyTrigger(e);
            // The time is finite, but a script's answer may not be. NaN has no place in an
            // ordering, so such an event goes to the front.
            keyed.emplace_back(std::isnan(key) ? -std::numeric_limits<double>::infinity() : key, e);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The list that was read, in order; entries a script added go after.
        std::vector<Dynamic>& items = *events.arrayData();
        std::vector<Dynamic> sorted;
        sorted.reserve(std::max(items.size(), keyed.size()));
        for (auto& [key, e] : keyed) sorted.push_back(std::move(e));
        // If 5 entries were read and the list now has 7, those at 5 and 6 are appended unsorted.
        for (std::size_t i = entries.size(); i < items.size(); ++i) sorted.push_back(items[i]);
        items = std::move(sorted);
    }
    checkEventNote();
    generatedMusic = true;
}

void PlayState::eventPushed(const Dynamic& event) {
    const std::string name = event.at(2).isNull() ? std::string() : event.at(2).asString();
    // Value 1 gives the character type and value 2 the name. The character is listed while the
    // chart is read, ahead of the moment the event fires.
    if (name == "Change Character") {
        const int type = parseIntLoose(event.at(3).isNull() ? std::string() : event.at(3).asString());
        addCharacterToList(event.at(4).isNull() ? std::string() : event.at(4).asString(), type);
    }
    if (!eventPushedMap.count(name)) eventPushedMap[name] = true;
}

double PlayState::eventNoteEarlyTrigger(const Dynamic& event) {
    const Dynamic name = event.at(2);
    const Dynamic answer = callOnLuas("eventEarlyTrigger", {name});
    // A nonzero script answer wins. An answer of 0 counts as none, so a script cannot use it to
    // switch off the built-in 280 ms below. NaN passes the test, which is why generateSong checks
    // its keys.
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
        // Taken out of the group before destroy, so the group does not hold a destroyed note. Null
        // members are erased as well, or the loop would not end.
        notes->members.erase(notes->members.begin());
        if (daNote) daNote->destroy();
    }
    unspawnNotes.clear();
    // Has to go back to 0 with the list: pendingNoteCount subtracts unsigned sizes, and 0 - 120
    // would wrap to a huge count.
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
            const auto image = Paths::image("zembo/pixelUI/" + Note::usableSkin(skin, "NOTE_assets", true));
            // Loaded whole first, only to measure it. The sheet is 4 columns by 5 rows, so 68 by
            // 85 pixels give frames of 17 by 17, with which it is loaded again.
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
            // Each lane owns one column of the sheet: lane 2 stands on frame 2, is pressed with 6
            // and 10, and confirms with 14 and 18. The highest index, 19, is the last of the 20
            // frames.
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
            // A static, not a value per receptor: each one made here overwrites it, so it ends up
            // with the value of the side generated last.
            Note::custom = custom;
            if (auto atlas = Paths::getSparrowAtlas(Note::usableSkin(key, "NOTE_assets", false)))
                babyArrow->frames = atlas;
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
            // The target is computed after the 10 pixels were taken off, so each arrow slides back
            // to its original y.
            flx::FlxTween::tween(babyArrow, {{"y", babyArrow->y + 10}, {"alpha", 1}}, 1, opts);
        }
        babyArrow->ID = i;
        if (player == 1)
            playerStrums->add(babyArrow);
        else
            opponentStrums->add(babyArrow);
        babyArrow->playAnim("static");
        babyArrow->x += 50;
        // Player 0 stays on the left and player 1 moves half a screen right. Dividing by 2.0 keeps
        // the half pixel of an odd width.
        babyArrow->x += FlxG::width / 2.0 * player;
        // The combined group gets four more per call, so the order of calls decides which side has
        // indexes 0 to 3.
        strumLineNotes->add(babyArrow);
    }
}

void PlayState::StrumPlayAnim(bool isDad, int id, double time) {
    // The opponent is looked up in the combined group, so ids 0 to 3 are its arrows only if its
    // receptors were generated first.
    flx::FlxTypedGroup<StrumNote>* group = isDad ? strumLineNotes.get() : playerStrums.get();
    if (!group || id < 0 || id >= group->length()) return;
    const Ref<StrumNote>& spr = group->members[static_cast<std::size_t>(id)];
    if (!spr) return;
    spr->playAnim("confirm", true);
    spr->resetAnim = time;
}

void PlayState::tweenCamIn() {
    if (!camGame) return;
    // The two lambdas keep this reference, so the camera lives as long as the tween holds them,
    // even if camGame is replaced.
    Ref<flx::FlxCamera> cam = camGame;
    flx::TweenOptions opts;
    opts.ease = flx::FlxEase::elasticInOut;
    // Four steps long: at 150 ms a step, 150 * 4 / 1000 = 0.6 seconds to reach a zoom of 1.3.
    flx::FlxTween::tween({{[cam] { return cam->zoom; }, [cam](double v) { cam->zoom = v; }, 1.3}},
                         Conductor::stepCrochet * 4 / 1000, opts);
}
