/*
 * Drives DialogueBoxTrelk through dialogues given as JSON records: a speech bubble, one portrait
 * for each speaker name, and text typed letter by letter. SetUp writes the bubble atlas, the
 * portrait files and the press sound; line and dialogue build the input, and open builds the box
 * and adds it to the scene. The constructor already shows the first line, so nextDialogueThing is
 * heard from the second one on. After the last line the bubble plays its opening backwards, the
 * portraits and the backdrop go away, and finishThing fires once. Other tests feed missing values,
 * entries that are not lines, and broken files.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assets/AssetPath.hpp"
#include "core/Json.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "source/cutscenes/DialogueBoxFixture.hpp"

namespace {

using dialoguetest::DialogueFixture;
using flx::Dynamic;

// The bubble's eight animations: each opening three frames, each repeating two.
class DialogueBoxTrelkTest : public DialogueFixture {
protected:
    // Heard when a press completes a line, moves to the next or starts the closing, but not for
    // presses during the closing.
    flx::Ref<flx::SoundData> closeSound;
    int finished = 0;
    // Stays at 0 for the first line, which is set up before open can hook the callback.
    int nextLines = 0;

    void SetUp() override {
        DialogueFixture::SetUp();
        // The letter case of these names matters: with case ignored, "speech bubble normal" would
        // also be the beginning of "Speech Bubble Normal Open" and the two animations would mix.
        atlas("speech_bubble", {{"speech bubble normal", 2},
                                {"Speech Bubble Normal Open", 3},
                                {"AHH speech bubble", 2},
                                {"speech bubble loud open", 3},
                                {"speech bubble middle", 2},
                                {"Speech Bubble Middle Open", 3},
                                {"AHH Speech Bubble middle", 2},
                                {"speech bubble Middle loud open", 3}});
        // Talking has three frames and resting two; the restart check further down relies on the
        // talking frames running up and falling back.
        atlas("dialogue/faces", {{"talking", 3}, {"resting", 2}});
        // Portraits 70 pixels wide (10 x 0.7 x 10).
        for (const char* pos : {"left", "right", "center", "nowhere"})
            write(std::string("assets/images/dialogue/") + pos + ".json", portrait(pos));
        write("assets/images/dialogue/bf.json", portrait("left"));
        closeSound = sound("dialogueClose");
    }
    // The position is pasted in as raw JSON, so "[10,20]" becomes an array. The one entry "talk"
    // gives the portrait two animations: "talk" while the line types and "talk-IDLE" afterwards.
    static std::string portrait(const std::string& pos, const std::string& position = "[0,0]") {
        return R"({"image":"faces","dialogue_pos":")" + pos + R"(","scale":10,"position":)" + position +
               R"(,"animations":[{"anim":"talk","loop_name":"talking","idle_name":"resting",)"
               R"("loop_offsets":[0,0],"idle_offsets":[0,0]}]})";
    }
    // The extra fields are raw JSON and must begin with a comma. They may repeat a key already set
    // here, such as "text" or "expression"; the tests count on the later value winning.
    static Dynamic line(const std::string& portrait, const std::string& extra = "") {
        return flx::Json::parse(R"({"portrait":")" + portrait + R"(","expression":"talk","text":"hi")" +
                                extra + "}");
    }
    static Dynamic dialogue(std::vector<Dynamic> lines) {
        return Dynamic::record({{"dialogue", Dynamic(lines)}});
    }

    flx::Ref<DialogueBoxTrelk> open(const Dynamic& dialogueFile,
                                    const std::optional<std::string>& music = std::nullopt) {
        // The first line, its bubble and the portraits are ready when this returns, before a
        // single frame is stepped, so tests can check them right away.
        auto box = flx::make<DialogueBoxTrelk>(dialogueFile, music);
        box->finishThing = [this] { ++finished; };
        box->nextDialogueThing = [this] { ++nextLines; };
        scene->add(box);
        return box;
    }
    // Frames until the bubble's opening has run (it is then on its repeating animation).
    void settle() { steps(10); }
    // The reference points into the box and is good only while the box keeps its portraits; the
    // closing empties that list. An unknown name throws, which GoogleTest reports as a failure of
    // the test.
    static DialogueCharacter& speakerOf(DialogueBoxTrelk& b, const std::string& name) {
        for (auto& c : b.arrayCharacters)
            if (c->curCharacter == name) return *c;
        throw std::runtime_error("no portrait " + name);
    }
};

TEST(DialogueBubble, OffsetsFollowTheAnimationAndTheMirroring) {
    // updateBoxOffsets is static and needs only a sprite with the right animation names, so no
    // box, files or sound are set up.
    auto bubble = flx::make<flx::FlxSprite>();
    bubble->makeGraphic(10, 10);
    for (const char* name : {"normal", "normalOpen", "angry", "angryOpen", "center-normal",
                             "center-normalOpen", "center-angry", "center-angryOpen"})
        bubble->animation.add(name, {0});
    // The angry type moves x from 10 to 50 and y from 10 to 75, or to 40 for a centred bubble.
    // Mirroring then takes 10 off y: a flipped "center-angryOpen" gives 40 - 10 = 30. Whether the
    // name ends in "Open" makes no difference.
    struct Case {
        const char* anim;
        bool flipped;
        double x, y;
    } cases[] = {{"normal", true, 10, 0},
                 {"normal", false, 10, 10},
                 {"normalOpen", false, 10, 10},
                 {"angry", true, 50, 65},
                 {"angryOpen", false, 50, 75},
                 {"center-angry", false, 50, 40},
                 {"center-angryOpen", true, 50, 30},
                 {"center-normalOpen", false, 10, 10}};
    for (const auto& c : cases) {
        bubble->animation.play(c.anim, true);
        // Set before the call, because the offsets depend on the mirroring as well as on the
        // animation name.
        bubble->flipX = c.flipped;
        DialogueBoxTrelk::updateBoxOffsets(*bubble);
        EXPECT_EQ(bubble->offset.x, c.x) << c.anim << " " << c.flipped;
        EXPECT_EQ(bubble->offset.y, c.y) << c.anim << " " << c.flipped;
    }
}

TEST_F(DialogueBoxTrelkTest, TheFirstLineOpensTheBubbleBySpeakerAndType) {
    // Only a speaker on the left mirrors the bubble, and only a centred one takes the "center-"
    // animations. The unknown side "nowhere" is treated like the right, and the unknown type
    // "whisper" like "normal". For the left the offset is still 10 during the opening and becomes
    // 0 once the bubble repeats.
    struct Case {
        const char* speaker;
        const char* extra;
        const char* opening;
        double openY;
        bool flipped;
        const char* repeating;
        double x, y;
    } cases[] = {
        {"right", R"(,"boxState":"angry")", "angryOpen", 75, false, "angry", 50, 75},
        {"center", R"(,"boxState":"angry")", "center-angryOpen", 40, false, "center-angry", 50, 40},
        {"left", R"(,"boxState":"normal")", "normalOpen", 10, true, "normal", 10, 0},
        {"left", R"(,"boxState":"whisper")", "normalOpen", 10, true, "normal", 10, 0},
        {"right", "", "normalOpen", 10, false, "normal", 10, 10},
        {"nowhere", "", "normalOpen", 10, false, "normal", 10, 10},
    };
    for (const auto& c : cases) {
        auto box = open(dialogue({line(c.speaker, c.extra)}));
        ASSERT_TRUE(box->box->visible);
        EXPECT_EQ(box->box->animation.name(), c.opening) << c.speaker << c.extra;
        EXPECT_EQ(box->box->offset.y, c.openY) << c.speaker << c.extra;
        EXPECT_EQ(box->box->flipX, c.flipped) << c.speaker << c.extra;
        // The index already points past the line being shown.
        EXPECT_EQ(box->currentText, 1);
        settle();
        EXPECT_EQ(box->box->animation.name(), c.repeating) << c.speaker << c.extra;
        EXPECT_EQ(box->box->offset.x, c.x) << c.speaker << c.extra;
        EXPECT_EQ(box->box->offset.y, c.y) << c.speaker << c.extra;
        scene->remove(box);
        box->destroy();
    }
}

TEST_F(DialogueBoxTrelkTest, TheBubbleChangesOnlyWithTheSpeakerOrTheType) {
    // Speed 0 shows the text whole at once, so a single press moves to the next line instead of
    // completing the current one.
    const std::string now = R"(,"speed":0)";
    auto box = open(dialogue({line("left", now), line("left", now),
                              line("left", now + R"(,"boxState":"angry")"), line("right", now)}));
    settle();
    EXPECT_EQ(nextLines, 0) << "the first line is set up before the callback is known";
    // The second line has the same speaker and type, so the bubble keeps repeating. The third
    // changes only the type and goes straight to "angry" without an opening. The fourth changes
    // the speaker, and this alone brings an opening.
    struct Case {
        const char* anim;
        bool flipped;
    } after[] = {{"normal", true}, {"angry", true}, {"normalOpen", false}};
    for (const auto& c : after) {
        press();
        EXPECT_EQ(box->box->animation.name(), c.anim);
        EXPECT_EQ(box->box->flipX, c.flipped) << c.anim;
    }
    EXPECT_EQ(nextLines, 3);
    EXPECT_EQ(plays(closeSound), 3);
}

TEST_F(DialogueBoxTrelkTest, OneLineFromTypingToTheCallback) {
    auto music = sound("theme", "music");
    // Typing so slow that it is still on when the first press comes.
    auto box = open(dialogue({line("left", R"(,"speed":100)")}), std::string("theme"));
    ASSERT_TRUE(snd->music);
    EXPECT_EQ(snd->music->data(), music);
    // 130 frames are about 2.17 s, a little longer than the music's fade.
    steps(130);  // the music fades in over 2 s, the backdrop up to 0.5
    EXPECT_NEAR(snd->music->volume(), 1, 1e-6);
    EXPECT_NEAR(box->bgFade->alpha, 0.5, 1e-9);
    ASSERT_FALSE(box->daText->finishedText);
    press();  // completes the line at once
    // The text must still be there: this press only finished it, while the next one removes it.
    ASSERT_TRUE(box->daText);
    EXPECT_TRUE(box->daText->finishedText);
    EXPECT_FALSE(box->dialogueEnded);
    EXPECT_EQ(plays(closeSound), 1);

    press();  // no line left: the closing
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_EQ(box->daText, nullptr);
    // The bubble closes by playing its opening animation backwards.
    EXPECT_EQ(box->box->animation.name(), "normalOpen");
    EXPECT_TRUE(box->box->animation.curAnim->reversed);
    EXPECT_EQ(plays(closeSound), 2);

    int frames = 0;
    // The limit of 200 frames keeps a closing that never ends from hanging the test; the ASSERT
    // after the loop then reports it.
    while (!finished && frames < 200) {
        step(1.0 / 60, frames % 2 == 0);  // presses while closing do nothing
        ++frames;
        if (!finished) {
            // Until the callback comes, the bubble or the backdrop must still be there: the box
            // may not drop both and then wait.
            EXPECT_TRUE(box->box || box->bgFade);
        }
    }
    ASSERT_EQ(finished, 1);
    EXPECT_EQ(plays(closeSound), 2);
    // The parts are released and not just hidden, so code that runs after the callback must not
    // reach for them.
    EXPECT_EQ(box->box, nullptr);
    EXPECT_EQ(box->bgFade, nullptr);
    EXPECT_TRUE(box->arrayCharacters.empty());
    EXPECT_FALSE(box->exists);
    steps(30);
    EXPECT_NEAR(snd->music->volume(), 0, 1e-6) << "the music fades out with the backdrop";
    // A finished box has neither bubble nor backdrop left; another update must cope with that and
    // not call back again.
    box->update(1.0 / 60);  // even when its owner keeps updating it
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTrelkTest, NoMusicNameStartsNoMusic) {
    // An empty name means the same as no name: neither starts music.
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto box = open(dialogue({line("left")}), name);
        EXPECT_FALSE(snd->music && snd->music->playing());
        box->destroy();
    }
}

TEST_F(DialogueBoxTrelkTest, SpeedSetsTheSpeakersPaceAndDefaultsAreWrittenBack) {
    // The rates fit 24 - 96 x (speed - 0.05), held between 12 and 48. Speed 0.1 gives 24 - 4.8 =
    // 19.2; 0.5 would give -19.2 and is held at 12; -0.5 would give 76.8 and is held at 48. Text,
    // null and a missing value all count as 0.05.
    struct Case {
        const char* extra;
        double rate;
        bool idle;
    } cases[] = {{R"(,"speed":0)", 28.8, true},    {R"(,"speed":0.05)", 24, false},
                 {R"(,"speed":0.1)", 19.2, false}, {R"(,"speed":0.5)", 12, false},
                 {R"(,"speed":-0.5)", 48, true},   {R"(,"speed":"fast")", 24, false},
                 {R"(,"speed":null)", 24, false},  {"", 24, false}};
    for (const auto& c : cases) {
        auto box = open(dialogue({line("left", c.extra)}));
        DialogueCharacter& speaker = speakerOf(*box, "left");
        ASSERT_TRUE(speaker.animation.curAnim) << c.extra;
        EXPECT_NEAR(speaker.animation.curAnim->frameRate, c.rate, 1e-9) << c.extra;
        // At speed 0 or below the text is complete from the start, so the speaker goes straight to
        // idling.
        EXPECT_EQ(speaker.animation.name(), c.idle ? "talk-IDLE" : "talk") << c.extra;
        EXPECT_EQ(box->daText->finishedText, c.idle) << c.extra;
        box->destroy();
    }

    auto box = open(dialogue({flx::Json::parse(R"({"portrait":"left"})")}));
    // Read back from the box's own list: the defaults are stored in the line's record, so later
    // readers find complete fields.
    const Dynamic shown = box->dialogueList.get("dialogue").at(0);
    EXPECT_EQ(shown.get("text"), Dynamic(" "));
    EXPECT_EQ(shown.get("boxState"), Dynamic("normal"));
    EXPECT_EQ(shown.get("speed"), Dynamic(0.05));
    EXPECT_EQ(box->textToType, " ");
    EXPECT_EQ(speakerOf(*box, "left").animation.name(), "talk")
        << "no expression: a random one of the portrait";
}

TEST_F(DialogueBoxTrelkTest, TheSpeakerTalksWhileTypingThenIdles) {
    auto box = open(dialogue({line("left", R"(,"text":"a longer line to type","speed":0.05)")}));
    DialogueCharacter& speaker = speakerOf(*box, "left");
    int restarts = 0;
    int lastFrame = 0;
    while (!box->daText->finishedText) {
        step();
        ASSERT_EQ(speaker.animation.name(), "talk");
        // The frame number falls only when the animation begins again, so each drop counts as one
        // restart.
        if (speaker.animation.curAnim->curFrame < lastFrame) ++restarts;
        lastFrame = speaker.animation.curAnim->curFrame;
    }
    // The 21 characters take about a second at 0.05 s each, while one talking pass lasts 3 / 24 =
    // 0.125 s, so several restarts fit in.
    EXPECT_GT(restarts, 0) << "the one-shot talking animation restarts while the line types";
    // Ten frames, about 0.17 s, outlast a talking pass of 0.125 s that may still be running when
    // the text completes.
    steps(10);
    EXPECT_EQ(speaker.animation.name(), "talk-IDLE");
}

TEST_F(DialogueBoxTrelkTest, PortraitsSlideInAndOut) {
    write("assets/images/dialogue/shifted.json", portrait("left", "[10,20]"));
    const std::string now = R"(,"speed":0)";
    auto box = open(dialogue({line("shifted", now), line("center", now), line("right", now)}));
    // All three portraits exist from the start, each waiting outside its place until its speaker's
    // line comes.
    ASSERT_EQ(box->arrayCharacters.size(), 3u);
    DialogueCharacter& left = speakerOf(*box, "shifted");
    DialogueCharacter& center = speakerOf(*box, "center");
    DialogueCharacter& right = speakerOf(*box, "right");
    EXPECT_EQ(left.width, 70);
    // The resting x is -60; the portrait waits 600 further left and is moved by its own 10: -60 -
    // 600 + 10 = -650. Its y is 60 plus its own 20.
    EXPECT_EQ(left.x, -650);
    EXPECT_EQ(left.y, 80);
    EXPECT_EQ(left.startingPos, -60);
    EXPECT_EQ(center.x, 640 - 35);
    EXPECT_EQ(center.y, 720 + 50);
    // For the centred portrait startingPos is a y, since it slides up from below the screen; for
    // the side portraits it is an x.
    EXPECT_EQ(center.startingPos, 60);
    // The screen width less the portrait's 70 and a margin of 100 gives 1110; the portrait waits
    // 600 further right, at 1710.
    EXPECT_EQ(right.startingPos, 1280 - 70 - 100);
    EXPECT_EQ(right.x, right.startingPos + 600);

    steps(20);  // a third of a second
    EXPECT_EQ(left.x, -60) << "the slide ends at the resting x, without the position offset";
    EXPECT_EQ(left.y, 80) << "the other axis keeps it";
    EXPECT_NEAR(left.alpha, 1, 1e-9);
    // Not its turn yet, so it has neither moved nor begun to show.
    EXPECT_EQ(right.x, right.startingPos + 600);
    EXPECT_EQ(right.alpha, 0);

    press();
    steps(20);
    // It leaves for -60 - 600 = -660, not for the -650 it came from, because the slide does not
    // use the position offset.
    EXPECT_EQ(left.x, -660);
    EXPECT_NEAR(left.alpha, 0, 1e-9);
    EXPECT_EQ(center.y, 60);

    press();
    steps(20);
    EXPECT_EQ(center.y, 720 + 50);
    EXPECT_EQ(right.x, right.startingPos);
}

TEST_F(DialogueBoxTrelkTest, EntriesThatAreNotLinesAreSkipped) {
    const std::string now = R"(,"speed":0)";
    auto box = open(dialogue(
        {line("left", now), Dynamic(), Dynamic(5), Dynamic("words"), line("left", now), line("left", now)}));
    EXPECT_EQ(box->arrayCharacters.size(), 1u) << "one portrait per name";
    press();
    // The press passes the null, the number and the string at indexes 1 to 3 and shows the line at
    // index 4, leaving the index at 5.
    EXPECT_EQ(box->currentText, 5);
    EXPECT_FALSE(box->dialogueEnded);
    // This press shows the last line and the next finds none left, which starts the closing.
    press();
    press();
    EXPECT_TRUE(box->dialogueEnded);
    steps(120);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTrelkTest, ADialogueWithNothingToShowClosesByItself) {
    // With no line to show, the box begins closing inside its constructor, before finishThing is
    // hooked. The callback is still heard, because it fires in a later frame.
    struct Case {
        const char* name;
        Dynamic dialogueFile;
    } cases[] = {{"nulls", dialogue({Dynamic(), Dynamic()})},
                 {"empty list", dialogue({})},
                 {"no list", Dynamic::record()},
                 {"not a record", Dynamic(3)},
                 {"trailing nulls", dialogue({line("left", R"(,"speed":0)"), Dynamic()})}};
    for (const auto& c : cases) {
        // The counter belongs to the fixture and would otherwise still hold the previous case's
        // call.
        finished = 0;
        auto box = open(c.dialogueFile);
        if (std::string(c.name) == "trailing nulls") {
            EXPECT_FALSE(box->dialogueEnded);
            // One real line comes first and waits for this press; only then are the trailing null
            // skipped and the closing begun.
            press();
        }
        EXPECT_TRUE(box->dialogueEnded) << c.name;
        steps(120);
        EXPECT_EQ(finished, 1) << c.name;
    }
}

TEST_F(DialogueBoxTrelkTest, PortraitFilesWithoutPositionOrOffsets) {
    write(
        "assets/images/dialogue/bare.json",
        R"({"image":"faces","dialogue_pos":"right","animations":[{"anim":"talk","loop_name":"talking","idle_name":"resting"}]})");
    auto box = open(dialogue({line("bare"), line("bare", R"(,"expression":"nope")")}));
    DialogueCharacter& bare = speakerOf(*box, "bare");
    EXPECT_EQ(bare.width, 10) << "no scale: natural size";
    // Without a position nothing is added to the resting y of 60.
    EXPECT_EQ(bare.y, 60);
    EXPECT_EQ(bare.x, bare.startingPos + 600);
    EXPECT_EQ(bare.offset.x, 0);
    // At the default speed the text is still typing, so the first press completes it and the
    // second moves to the next line.
    press();
    press();
    // The unknown expression "nope" falls back to an animation the portrait has, and "talk" is its
    // only one.
    EXPECT_EQ(bare.animation.name(), "talk");
    press();
    press();
    steps(120);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTrelkTest, ParseDialogueReadsTheFileOrNamesIt) {
    write("data/song/dialogue.json", R"({"dialogue":[{"portrait":"left","text":"hello"}]})");
    const Dynamic dialogueFile = DialogueBoxTrelk::parseDialogue("data/song/dialogue.json");
    EXPECT_EQ(dialogueFile.get("dialogue").at(0).get("text"), Dynamic("hello"));

    write("data/song/broken.json", "{\"dialogue\": [\n}");
    try {
        DialogueBoxTrelk::parseDialogue("data/song/broken.json");
        FAIL() << "no error";
    } catch (const flx::JsonError& e) {
        // The error carries the path, so a faulty dialogue can be found among many files.
        EXPECT_EQ(e.source(), "data/song/broken.json");
        EXPECT_EQ(e.line(), 2);
    }
    try {
        // A missing file is an error and does not yield an empty dialogue; the message must name
        // the path.
        DialogueBoxTrelk::parseDialogue("data/song/none.json");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("data/song/none.json"), std::string::npos);
    }
    // A path that climbs out of the tree is refused with an error type of its own.
    EXPECT_THROW(DialogueBoxTrelk::parseDialogue("../outside.json"), flx::UnsafePathError);

    // Song play may name a file of a packaged library by its asset id.
    write("assets/shared/data/song/dialogue.json", R"({"dialogue":[{"text":"packaged"}]})");
    write("manifest/shared.json", R"({"assets":[{"path":"assets/shared/data/song/dialogue.json"}]})");
    // SetUp registers no library, so the id below can be resolved only after this call.
    flx::Assets::registerLibraryFromManifest("shared", "manifest/shared.json");
    EXPECT_EQ(DialogueBoxTrelk::parseDialogue("shared:assets/shared/data/song/dialogue.json")
                  .get("dialogue")
                  .at(0)
                  .get("text"),
              Dynamic("packaged"));
}

}  // namespace

namespace {

// Each character is a sprite: a line of one huge word opens, types and, skipped,
// shows whole. Its letters once cost time growing with the square of their count
// (bench/dialogue.cpp follows the growth); 5,000 keep this test quick.
TEST_F(DialogueBoxTrelkTest, AHugeLineOpensAndShowsWhole) {
    // At the default 0.05 s a letter this would type for over four minutes, so the press below is
    // what completes it.
    const std::string word(5000, 'a');
    auto box = open(dialogue({line("left", R"(,"text":")" + word + "\"")}));
    ASSERT_TRUE(box->daText);
    EXPECT_EQ(box->textToType, word);
    settle();
    EXPECT_FALSE(box->daText->finishedText);
    press();  // completes the line at once
    ASSERT_TRUE(box->daText);
    EXPECT_TRUE(box->daText->finishedText);
    // Each letter is counted, so none was dropped on the way to the sprites.
    EXPECT_EQ(box->daText->length(), 5000);
    EXPECT_GT(box->daText->width, 5000.0);  // one row: no blank to break at
    steps(2);
    // Completing even a huge line does not start the closing; that takes another press.
    EXPECT_EQ(finished, 0);

    // Characters, not bytes: a long line of two-byte letters stays whole.
    std::string wide;
    // The 600 letters take 1,200 bytes, so a limit counted in bytes would be reached twice as
    // early and could cut a letter in half.
    for (int i = 0; i < 600; ++i) wide += "\xc3\xa9";
    auto second = open(dialogue({line("left", R"(,"text":")" + wide + "\"")}));
    EXPECT_EQ(second->textToType, wide);
}

}  // namespace
