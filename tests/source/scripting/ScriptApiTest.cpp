// The script API as a modder meets it: each row is one script line run on a
// play state, with the answer it must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Controls.hpp"
#include "core/PlayerSettings.hpp"
#include "input/FlxKey.hpp"
#include "objects/BGSprite.hpp"
#include "objects/BackgroundDancer.hpp"
#include "objects/Note.hpp"
#include "objects/NoteSplash.hpp"
#include "objects/StrumNote.hpp"
#include "scripting/JambleLua.hpp"
#include "source/play/PlayStateTestFixture.hpp"

namespace fs = std::filesystem;
using flx::Dynamic;
namespace Key = flx::FlxKey;

namespace {

// The line goes after 'return ' in the script, so it has to be an expression; a statement would
// not compile. Calls made for their effect are written with 'or true' so that they still yield a
// value.
struct Row {
    const char* line;  // a Lua expression
    Dynamic answer;
};

// The base SetUp runs before anything here is prepared. TearDown works the other way round and
// releases the script host, which was given the play state, before the base fixture is taken down.
class ScriptApiTest : public playtest::PlayStateTest {
protected:
    fs::path dir;
    flx::Ref<JambleLua> lua;

    void SetUp() override {
        PlayStateTest::SetUp();
        dir = fs::path(QUORVEL_BINARY_DIR) / "script-api-test";
        fs::create_directories(dir);
        JambleLua::alert = [](const std::string&, const std::string&) {};
    }
    void TearDown() override {
        lua = nullptr;
        JambleLua::alert = nullptr;
        PlayStateTest::TearDown();
        fs::remove_all(dir);
    }

    // A song with notes on both sides, a hold and one event.
    void startSong() {
        using playtest::entry;
        // An entry is time, lane, hold length and optional type; lane -1 marks an event instead.
        // In a section whose flag is true, lane 5 belongs to the opponent, which the mustPress row
        // relies on. The hold of 300 at 500 adds three pieces to the three heads, hence six
        // unspawned notes.
        start(playtest::chart({playtest::section(
            true, {entry({300, 0, 0}), entry({500, 5, 300}), entry({700, 2, 0, "Hurt Note"}),
                   entry({900, -1, "Hey!", "BF", "0.6"})})}));
        ps->startCountdown();  // the receptors
        // assert turns text that does not compile into an error with the compiler's message, which
        // eval then returns and the failed comparison prints. As the first host in luaArray, this
        // script is also the one that luaArray.length counts.
        lua = script("function run(code) return assert(loadstring('return ' .. code))() end\n");
    }

    flx::Ref<JambleLua> script(const std::string& code) {
        // The number of hosts names the file, so the second script does not overwrite the first:
        // script0.lua, then script1.lua. After luaArray.clear() the count starts again at 0.
        const fs::path p = dir / ("script" + std::to_string(ps->luaArray.size()) + ".lua");
        std::ofstream(p) << code;
        auto host = flx::make<JambleLua>(p.string(), ps);
        ps->luaArray.push_back(host);
        return host;
    }
    Dynamic eval(const std::string& line) { return lua->call("run", {Dynamic(line)}); }

    void expectRows(std::initializer_list<Row> rows, const std::string& when = "") {
        for (const Row& r : rows) EXPECT_EQ(eval(r.line), r.answer) << r.line << when;
    }
};

// ---------------------------------------------------------------------------
// Key queries read the player's controls through the real input path.
// ---------------------------------------------------------------------------

TEST_F(ScriptApiTest, KeyQueriesSeeKeysGoDownStayDownAndComeUp) {
    startSong();
    struct KeyRow {
        const char* line;
        int key;
        // The answer in the frame the key goes down, a frame it is held, the frame it comes up.
        bool down, held, up;
    };
    const KeyRow rows[] = {
        {"keyJustPressed('left')", Key::A, true, false, false},
        {"keyJustPressed('down')", Key::S, true, false, false},
        {"keyJustPressed('up')", Key::UP, true, false, false},
        {"keyJustPressed('right')", Key::RIGHT, true, false, false},
        {"keyJustPressed('accept')", Key::SPACE, true, false, false},
        {"keyJustPressed('back')", Key::BACKSPACE, true, false, false},
        {"keyJustPressed('pause')", Key::P, true, false, false},
        {"keyJustPressed('reset')", Key::R, true, false, false},
        {"keyPressed('left')", Key::LEFT, true, true, false},
        {"keyPressed('down')", Key::DOWN, true, true, false},
        {"keyPressed('up')", Key::W, true, true, false},
        {"keyPressed('right')", Key::D, true, true, false},
        {"keyReleased('left')", Key::A, false, false, true},
        {"keyReleased('down')", Key::S, false, false, true},
        {"keyReleased('up')", Key::W, false, false, true},
        {"keyReleased('right')", Key::D, false, false, true},
        // Names are exact, and each function knows only its own.
        {"keyJustPressed('Accept')", Key::SPACE, false, false, false},
        {"keyJustPressed('LEFT')", Key::A, false, false, false},
        {"keyPressed('accept')", Key::SPACE, false, false, false},
        {"keyReleased('reset')", Key::R, false, false, false},
        {"keyPressed(nil)", Key::A, false, false, false},
        // A control a script holds on to sees the same presses.
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.NOTE_LEFT_P')", Key::A, true, false,
         false},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.NOTE_LEFT')", Key::A, true, true, false},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.NOTE_LEFT_R')", Key::A, false, false,
         true},
    };
    // Four frames for each row: the key goes down, stays down, comes up, and stays up. frame()
    // takes the keys pressed and then the keys released; a key keeps its state in between. The
    // last frame shows that a release is reported for one frame and leaves the keyboard clear for
    // the next row.
    for (const KeyRow& r : rows) {
        frame({r.key});
        EXPECT_EQ(eval(r.line), Dynamic(r.down)) << r.line << " in the frame the key went down";
        frame();
        EXPECT_EQ(eval(r.line), Dynamic(r.held)) << r.line << " while the key is held";
        frame({}, {r.key});
        EXPECT_EQ(eval(r.line), Dynamic(r.up)) << r.line << " in the frame the key came up";
        frame();
        EXPECT_EQ(eval(r.line), Dynamic(false)) << r.line << " with the key up";
    }
}

TEST_F(ScriptApiTest, AScriptHoldingTheControlsReadsThemThroughItsStore) {
    startSong();
    eval("accessPropertyFirst('c', 'PlayerSettings', 'player1') or true");
    // accessPropertyFirst stored player1 under the tag c; this call replaces it under the same tag
    // with its controls member. The later reads start from that stored object.
    eval("accessProperty('c', 'controls') or true");
    frame({Key::S});
    EXPECT_EQ(eval("getAccessedPropertyValue('c', 'NOTE_DOWN_P')"), Dynamic(true));
    EXPECT_EQ(eval("getAccessedPropertyValue('c', 'UI_DOWN_P')"), Dynamic(true));
    EXPECT_EQ(eval("getAccessedPropertyValue('c', 'NOTE_UP_P')"), Dynamic(false));
    frame();
    // Nothing was stored anew after the press, so the changed answer shows that the store holds
    // the live object and not a copy of its values.
    EXPECT_EQ(eval("getAccessedPropertyValue('c', 'NOTE_DOWN_P')"), Dynamic(false));
    EXPECT_EQ(eval("getAccessedPropertyValue('c', 'NOTE_DOWN')"), Dynamic(true));
}

TEST_F(ScriptApiTest, EveryControlPropertyAnswersGetControlByName) {
    startSong();
    // One bound key per control (the Solo scheme's first key).
    const std::map<std::string, int> keyOf = {
        {"UI_UP", Key::W},   {"UI_LEFT", Key::A},   {"UI_RIGHT", Key::D},   {"UI_DOWN", Key::S},
        {"NOTE_UP", Key::W}, {"NOTE_LEFT", Key::A}, {"NOTE_RIGHT", Key::D}, {"NOTE_DOWN", Key::S},
        {"ACCEPT", Key::Z},  {"BACK", Key::X},      {"PAUSE", Key::P},      {"RESET", Key::R},
    };
    // Eight directions with three forms each, held, _P and _R, make 24; ACCEPT, BACK, PAUSE and
    // RESET have one form: 24 + 4 = 28. A new property has to be added to this count and, for a
    // new control, to keyOf.
    ASSERT_EQ(Controls::properties().size(), 28u);
    for (const Controls::Property& p : Controls::properties()) {
        const std::string name = p.name;
        // The last two characters decide what is asked: NOTE_LEFT_P is the press of NOTE_LEFT. The
        // size test comes first because size() - 2 would wrap around for a shorter name.
        const bool press = name.size() > 2 && name.compare(name.size() - 2, 2, "_P") == 0;
        const bool release = name.size() > 2 && name.compare(name.size() - 2, 2, "_R") == 0;
        const std::string control = press || release ? name.substr(0, name.size() - 2) : name;
        ASSERT_TRUE(keyOf.count(control)) << name;
        const int key = keyOf.at(control);
        // These four are true just in the frame of the press although their names have no _P, so
        // the held frame below expects false for them.
        const bool single =
            control == "ACCEPT" || control == "BACK" || control == "PAUSE" || control == "RESET";
        const std::string call = "getControl('" + name + "')";
        auto ask = [&] { return ps->getControl(name); };
        frame({key});
        EXPECT_EQ(ask(), !release) << call << " down";
        frame();
        EXPECT_EQ(ask(), !press && !release && !single) << call << " held";
        frame({}, {key});
        EXPECT_EQ(ask(), release) << call << " up";
        frame();
    }
    // Action names and unknown names are no property.
    frame({Key::A});
    // A is down at this moment, so NOTE_LEFT_P would be true: a false answer means that the name
    // is unknown, not that no key is pressed.
    EXPECT_FALSE(ps->getControl("note_left-press"));
    EXPECT_FALSE(ps->getControl("_note_leftP"));
    EXPECT_FALSE(ps->getControl(""));
}

// ---------------------------------------------------------------------------
// Groups and arrays by name.
// ---------------------------------------------------------------------------

TEST_F(ScriptApiTest, EveryGroupAndArrayAnswersItsLengthAndMembers) {
    startSong();
    ASSERT_EQ(ps->unspawnNotes.size(), 6u);  // three heads, three pieces of the hold
    // The notes of the chart are still unspawned, so this one is the single member of notes; its
    // lane 3 is what the noteData rows read.
    auto live = liveNote(1000, 3);
    const int lastSplash = ps->grpNoteSplashes->length();
    // A number in a path or as the group index counts from 0. strumLineNotes holds two sides of
    // four receptors, so index 5 is the second one of the latter side, with ID 5 - 4 = 1. The rows
    // with '~= nil' ask just whether the group answers, not for its size.
    expectRows({
        {"getProperty('notes.length')", Dynamic(1)},
        {"getProperty('notes.members.length')", Dynamic(1)},
        {"getProperty('notes.members.0.noteData')", Dynamic(3)},
        {"getPropertyFromGroup('notes', 0, 'noteData')", Dynamic(3)},
        {"getProperty('unspawnNotes.length')", Dynamic(6)},
        {"getPropertyFromGroup('unspawnNotes', 0, 'strumTime')", Dynamic(300)},
        {"getPropertyFromGroup('unspawnNotes', 1, 'mustPress')", Dynamic(false)},
        {"getProperty('unspawnNotes.2.isSustainNote')", Dynamic(true)},
        {"getProperty('eventNotes.length')", Dynamic(1)},
        {"getProperty('keysPressed.length')", Dynamic(4)},
        {"getProperty('strumLineNotes.length')", Dynamic(8)},
        {"getProperty('strumLineNotes.members.length')", Dynamic(8)},
        {"getPropertyFromGroup('strumLineNotes', 5, 'ID')", Dynamic(1)},
        {"getProperty('opponentStrums.length')", Dynamic(4)},
        {"getPropertyFromGroup('opponentStrums', 2, 'noteData')", Dynamic(2)},
        {"getProperty('playerStrums.length')", Dynamic(4)},
        {"getPropertyFromGroup('playerStrums', 3, 'ID')", Dynamic(3)},
        {"getProperty('grpNoteSplashes.length')", Dynamic(lastSplash)},
        {"getProperty('boyfriendGroup.length')", Dynamic(1)},
        {"getProperty('boyfriendGroup.members.0.curCharacter')", Dynamic("bf")},
        {"getPropertyFromGroup('dadGroup', 0, 'curCharacter')", Dynamic("dad")},
        {"getProperty('gfGroup.length')", Dynamic(1)},
        {"getProperty('luaDebugGroup.length') ~= nil", Dynamic(true)},
        {"getProperty('backgroundGroup.length') ~= nil", Dynamic(true)},
        {"getProperty('foregroundGroup.members.length') ~= nil", Dynamic(true)},
        {"getProperty('luaArray.length')", Dynamic(1)},
    });
    // Every group and array the play state shows by name answers.
    const auto* info = flx::Registry::of<PlayState>();
    ASSERT_NE(info, nullptr);
    // The fields are taken from the registry, so a group or array added to the play state later is
    // tested without a new row here; fields that cannot be indexed are skipped.
    for (const auto& f : info->fields) {
        const Dynamic value = flx::Registry::getField(Dynamic(ps), f.name);
        if (!value.isArray() && !flx::Registry::isIndexable(value)) continue;
        EXPECT_EQ(flx::Registry::getField(value, "length"), Dynamic(flx::Registry::indexLength(value)))
            << f.name;
        if (value.isObject()) {
            EXPECT_EQ(flx::Registry::getField(value, "members").size(), flx::Registry::indexLength(value))
                << f.name;
        }
    }
    (void)live;
}

// A typed group answers to a group's members as the plain group does,
// whatever it holds: the counts, the limit and the functions that change it.
template <class T>
void expectAGroupByName(const flx::Ref<flx::FlxTypedGroup<T>>& g, flx::Ref<T> extra,
                        const std::string& what) {
    ASSERT_TRUE(g) << what;
    const Dynamic v(g);
    EXPECT_EQ(flx::Registry::getField(v, "maxSize"), Dynamic(g->maxSize)) << what;
    EXPECT_EQ(flx::Registry::getField(v, "countLiving").call({}), Dynamic(g->countLiving())) << what;
    EXPECT_EQ(flx::Registry::getField(v, "countDead").call({}), Dynamic(g->countDead())) << what;
    const int before = g->length();
    flx::Registry::getField(v, "add").call({Dynamic(extra)});
    EXPECT_EQ(flx::Registry::getField(v, "length"), Dynamic(before + 1)) << what;
    // The true asks for the slot to be removed as well. Without it a group leaves an empty slot,
    // and its length would stay at before + 1.
    flx::Registry::getField(v, "remove").call({Dynamic(extra), Dynamic(true)});
    EXPECT_EQ(g->length(), before) << what;
    EXPECT_EQ(g->indexOf(extra), -1) << what;
    EXPECT_THROW(flx::Registry::setField(v, "length", 3), flx::FieldError) << what;
}

TEST_F(ScriptApiTest, TypedGroupsAnswerEveryGroupMemberByName) {
    startSong();
    expectRows({
        {"getProperty('notes.maxSize')", Dynamic(0)},
        {"getProperty('playerStrums.maxSize')", Dynamic(0)},
        {"getProperty('notes.visible')", Dynamic(true)},
    });
    // T is deduced from both arguments, so the extra has to be a Ref to the group's own element
    // type. The helper takes it out again, which leaves the song's groups as they were.
    expectAGroupByName(ps->notes, flx::make<Note>(100, 1, nullptr), "notes");
    expectAGroupByName(ps->strumLineNotes, flx::make<StrumNote>(0, 0, 1), "strumLineNotes");
    expectAGroupByName(ps->opponentStrums, flx::make<StrumNote>(0, 0, 0), "opponentStrums");
    expectAGroupByName(ps->grpNoteSplashes, flx::make<NoteSplash>(), "grpNoteSplashes");
    // The stage props' groups, which this stage does not build.
    expectAGroupByName(flx::make<flx::FlxTypedGroup<BGSprite>>(), flx::make<BGSprite>(), "BGSprite");
    expectAGroupByName(flx::make<flx::FlxTypedGroup<BackgroundDancer>>(), flx::make<BackgroundDancer>(0, 0),
                       "BackgroundDancer");
    expectAGroupByName(ps->boyfriendGroup, flx::Ref<flx::FlxBasic>(flx::make<flx::FlxBasic>()),
                       "boyfriendGroup");
}

// The type of the last argument decides, not how it looks: the number 2 picks element 2 of the
// entry, counted from 0, here "Hey!", while the text '2' is a field name that an array does not
// have. Lua has one number type, so 2.0 is the same as 2.
TEST_F(ScriptApiTest, NumbersIndexAndTextNamesAField) {
    startSong();
    // The event entry is an array: [900, -1, "Hey!", "BF", "0.6"].
    expectRows({
        {"getPropertyFromGroup('eventNotes', 0, 2)", Dynamic("Hey!")},
        {"getPropertyFromGroup('eventNotes', 0, '2') == nil", Dynamic(true)},
        {"getPropertyFromGroup('eventNotes', 0, 'length')", Dynamic(5)},
        {"getPropertyFromGroup('eventNotes', 0, 2.0)", Dynamic("Hey!")},
        {"getPropertyFromGroup('strumLineNotes', 0, '0') == nil", Dynamic(true)},
        {"getPropertyFromGroup('strumLineNotes', 0, 'ID')", Dynamic(0)},
        {"getAccessedPropertyValueFromGroup('ev', 0, 3) == nil", Dynamic(true)},
    });
    // With nil as class name the path starts at the play state. The row above asked for ev before
    // this call and got nil, since the tag did not exist yet.
    eval("accessPropertyFirst('ev', nil, 'eventNotes') or true");
    expectRows({
        {"getAccessedPropertyValueFromGroup('ev', 0, 3)", Dynamic("BF")},
        {"getAccessedPropertyValueFromGroup('ev', 0, '3') == nil", Dynamic(true)},
    });
    // Writing: a number writes the element, text "3" names a field an array lacks.
    eval("setPropertyFromGroup('eventNotes', 0, 3, 'GF') or true");
    EXPECT_EQ(ps->eventNotes.at(0).at(3), Dynamic("GF"));
    // pcall returns a flag and the message; select(2, ...) keeps the message. Had the write
    // succeeded, there would be no text and the ASSERT would fail.
    const Dynamic failed = eval("select(2, pcall(setPropertyFromGroup, 'eventNotes', 0, '3', 'Dad'))");
    ASSERT_TRUE(failed.isString());
    EXPECT_NE(failed.str().find("Invalid field:3"), std::string::npos) << failed.str();
    EXPECT_EQ(ps->eventNotes.at(0).at(3), Dynamic("GF"));
}

// ---------------------------------------------------------------------------
// Reflected classes answer with the right kinds.
// ---------------------------------------------------------------------------

TEST_F(ScriptApiTest, SettingsControlsAndPlayersByName) {
    startSong();
    // Two ways of counting meet here. keyBinds arrives as a Lua table, so its rows and columns
    // start at 1; a number inside a path, such as digitalActions.27, is resolved by the host and
    // starts at 0. The labels of rows 1 and 5 differ by a trailing space that must be kept.
    expectRows({
        {"#getPropertyFromClass('ClientPrefs', 'keyBinds')", Dynamic(12)},
        {"getPropertyFromClass('ClientPrefs', 'keyBinds')[1][1]", Dynamic("NOTE_LEFT")},
        {"getPropertyFromClass('ClientPrefs', 'keyBinds')[1][2]", Dynamic("Left")},
        {"getPropertyFromClass('ClientPrefs', 'keyBinds')[5][2]", Dynamic("Left ")},
        {"getPropertyFromClass('ClientPrefs', 'keyBinds')[12][1]", Dynamic("PAUSE")},
        {"#getPropertyFromClass('ClientPrefs', 'defaultKeys')", Dynamic(24)},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.keyboardScheme')", Dynamic("Solo")},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.name')", Dynamic("player0")},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.byName.accept.name')", Dynamic("accept")},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.digitalActions.27.name')",
         Dynamic("reset")},
        {"getPropertyFromClass('PlayerSettings', 'player1.controls.byName.note_left-press.name')",
         Dynamic("note_left-press")},
        {"getPropertyFromClass('PlayerSettings', 'player1.id')", Dynamic(0)},
        {"getPropertyFromClass('PlayerSettings', 'onAvatarAdd.numListeners')", Dynamic(0)},
        {"getPropertyFromClass('PlayerSettings', 'onAvatarRemove.numListeners')", Dynamic(0)},
        {"getPropertyFromClass('PlayerSettings', 'numPlayers')", Dynamic(1)},
        {"getPropertyFromClass('KeyboardScheme', 'Solo')", Dynamic("Solo")},
        {"getPropertyFromClass('Control', 'NOTE_LEFT')", Dynamic("NOTE_LEFT")},
        {"getPropertyFromClass('Device', 'Keys')", Dynamic("Keys")},
    });
}

TEST_F(ScriptApiTest, KeyBindsAreWrittenByNameOnlyAsTwelveRowsOfControlAndLabel) {
    // keyBinds is shared by all tests of the process, so the last line puts this copy back.
    const auto saved = ClientPrefs::keyBinds;
    const Dynamic rows = flx::Registry::getStatic("ClientPrefs", "keyBinds");
    ASSERT_EQ(rows.size(), 12);
    // The rows read, with row `at` replaced (none when -1) and the last two swapped.
    auto rowsWith = [&](int at, const Dynamic& row) {
        Dynamic out = Dynamic::array();
        // Rows 10 and 11 change places, so a setter that ignored the order of the written list
        // would be noticed. The replacement goes by output position, so at = 11 takes the place of
        // the row moved there.
        for (int i = 0; i < 12; ++i) out.push(i == at ? row : rows.at(i == 10 ? 11 : i == 11 ? 10 : i));
        return out;
    };
    const Dynamic changed = rowsWith(0, Dynamic::array({Dynamic("NOTE_LEFT"), Dynamic("Lane 1")}));
    flx::Registry::setStatic("ClientPrefs", "keyBinds", changed);
    EXPECT_EQ(ClientPrefs::keyBinds[0].label, "Lane 1");
    EXPECT_EQ(ClientPrefs::keyBinds[10].control, Control::PAUSE);
    const Dynamic reread = flx::Registry::getStatic("ClientPrefs", "keyBinds");
    EXPECT_EQ(reread.at(0).at(1), Dynamic("Lane 1"));
    EXPECT_EQ(reread.at(11).at(0), Dynamic("BACK"));

    // A broken list is refused whole: the rows stay as they were.
    const auto written = ClientPrefs::keyBinds;
    // In order: an unknown control name, text in place of a row, a row without its label, too few
    // rows, and no list at all. The third is broken in its last row, so checking has to finish
    // before the first row is stored.
    const Dynamic bad[] = {
        rowsWith(3, Dynamic::array({Dynamic("NOTE_SIDEWAYS"), Dynamic("x")})),
        rowsWith(3, Dynamic("UI_UP")),
        rowsWith(11, Dynamic::array({Dynamic("RESET")})),
        Dynamic::array({changed.at(0)}),
        Dynamic(5),
    };
    for (const Dynamic& b : bad) {
        EXPECT_THROW(flx::Registry::setStatic("ClientPrefs", "keyBinds", b), std::invalid_argument);
        ASSERT_EQ(ClientPrefs::keyBinds.size(), written.size());
        EXPECT_EQ(ClientPrefs::keyBinds[3].control, written[3].control);
        EXPECT_EQ(ClientPrefs::keyBinds[11].label, written[11].label);
    }
    ClientPrefs::keyBinds = saved;
}

// ---------------------------------------------------------------------------
// Events reach every script, also when one stops during the pass.
// ---------------------------------------------------------------------------

// A host that stops itself while it answers its first event.
class StoppingLua : public playtest::RecordingLua {
public:
    using RecordingLua::RecordingLua;
    Dynamic call(const std::string& event, const std::vector<Dynamic>& a) override {
        Dynamic answer = RecordingLua::call(event, a);
        // The base class has counted the event before the host stops, so quitter still shows one
        // call for it. The closed test keeps a later call from stopping it twice.
        if (!closed) stop();
        return answer;
    }
};

// quitter leaves luaArray while the pass is still going over it. A loop that counted positions in
// the shrinking list would jump from quitter to last, so the order first, quitter, next, last is
// what makes the test work.
TEST_F(ScriptApiTest, AScriptStoppingDuringAnEventDoesNotMakeTheNextMissIt) {
    startSong();
    ps->luaArray.clear();
    auto first = flx::make<playtest::RecordingLua>(ps);
    auto quitter = flx::make<StoppingLua>(ps);
    auto next = flx::make<playtest::RecordingLua>(ps, Dynamic(JambleLua::Function_Stop));
    auto last = flx::make<playtest::RecordingLua>(ps);
    ps->luaArray = {first, quitter, next, last};

    // The answer comes from next, so it shows that next was heard. last has to be called as well:
    // Function_Stop is the result of the pass, not its end.
    EXPECT_EQ(ps->callOnLuas("onPause", {}), Dynamic(JambleLua::Function_Stop));
    EXPECT_EQ(quitter->count("onPause"), 1);
    EXPECT_EQ(next->count("onPause"), 1);
    EXPECT_EQ(last->count("onPause"), 1);
    ASSERT_EQ(ps->luaArray.size(), 3u);

    // From then on the stopped host gets nothing, and globals reach the rest.
    ps->callOnLuas("onUpdate", {Dynamic(0.1)});
    ps->setOnLuas("curBeat", Dynamic(4));
    EXPECT_EQ(quitter->count("onUpdate"), 0);
    EXPECT_EQ(quitter->globals.count("curBeat"), 0u);
    for (const auto& host : {first, next, last}) {
        EXPECT_EQ(host->count("onUpdate"), 1);
        EXPECT_EQ(host->globals.at("curBeat"), Dynamic(4));
    }
}

TEST_F(ScriptApiTest, AScriptThatRunsOutOfTimeStopsWithoutCostingTheOthersTheEvent) {
    startSong();
    ps->luaArray.clear();
    const double oldLimit = JambleLua::timeLimit;
    // Shared by all hosts, so it is set low for one pass and put back before the checks, which an
    // ASSERT may leave early.
    JambleLua::timeLimit = 0.05;
    auto spinner = script("function onBeatHit() while true do end end\n");
    auto after =
        script("hits = 0 function onBeatHit() hits = hits + 1 end function count() return hits end\n");
    ps->callOnLuas("onBeatHit", {});
    JambleLua::timeLimit = oldLimit;
    EXPECT_TRUE(spinner->closed);
    EXPECT_EQ(after->call("count", {}), Dynamic(1));
    ASSERT_EQ(ps->luaArray.size(), 1u);
    EXPECT_EQ(ps->luaArray[0], after);
}

}  // namespace
