/*
 * Plays DialogueBox scenes frame by frame and checks what shows, what sounds and when the
 * callbacks fire. SetUp writes the atlases and registers the sounds; open sets PlayState::SONG,
 * which decides the look and music, then builds the box, hooks its callbacks and adds it to the
 * scene. untilStarted and untilTyped step frames until the box reports that state, and press
 * completes a line, moves to the next or starts the closing. The closing fades everything out over
 * about a second and a half, then calls finishThing once.
 */
#include <gtest/gtest.h>

#include "cutscenes/DialogueBox.hpp"

#include <filesystem>

#include "assets/BitmapData.hpp"
#include "display/FlxText.hpp"
#include "source/cutscenes/DialogueBoxFixture.hpp"

namespace {

using dialoguetest::DialogueFixture;

// The three pixel boxes open over six frames (a quarter second); the evil one over twelve.
class DialogueBoxTest : public DialogueFixture {
protected:
    // Kept so that plays can count how often a sound was started, and so that the current music
    // can be compared by its data.
    flx::Ref<flx::SoundData> click, angry, pembrith, scary;
    // A count rather than a flag, so that a callback fired twice is noticed.
    int finished = 0;
    int nextLines = 0;

    void SetUp() override {
        DialogueFixture::SetUp();
        // The final 1 belongs to the prefix: frame 4 is named "Text Box Appear instance 1" plus
        // "0004", which reads as "instance 10004" in the checks below.
        atlas("zembo/pixelUI/dialogueBox-pixel", {{"Text Box Appear instance 1", 6}});
        atlas("zembo/pixelUI/dialogueBox-plenkoMad", {{"PLENKO ANGRY IMPACT SPEECH instance 1", 6}});
        atlas("zembo/pixelUI/dialogueBox-evil", {{"Vandle Textbox spawn instance 1", 12}});
        atlas("zembo/plenkoPortrait", {{"Plenko Portrait Enter", 2}});
        atlas("zembo/bfPortrait", {{"Boyfriend portrait enter", 2}});
        image("mods/images/zembo/vandleFaceForward.png", 4, 4);
        // These calls put ready sound data into Paths::customSoundsLoaded; the .ogg files behind
        // them are empty and could not be decoded.
        click = sound("clickText");
        angry = sound("ANGRY_TEXT_BOX");
        sound("pixelText");
        pembrith = sound("Pembrith", "music");
        scary = sound("PembrithScary", "music");
    }
    flx::Ref<DialogueBox> open(const std::string& song, std::vector<std::string> lines) {
        // Must be set before the box is built, because the constructor already chooses members and
        // music by the song.
        PlayState::SONG = flx::Dynamic::record({{"song", flx::Dynamic(song)}});
        auto box = flx::make<DialogueBox>(false, std::move(lines));
        // The callbacks are hooked after construction, so a call made by the constructor would be
        // missed. The first line starts during later frames and is therefore counted.
        box->finishThing = [this] { ++finished; };
        box->nextDialogueThing = [this] { ++nextLines; };
        scene->add(box);
        return box;
    }
    // Frames until the box has opened and started its first line.
    void untilStarted(DialogueBox& box) {
        // Sixty frames are one second, more than the half second of the slowest opening; a box
        // that never opens fails the check instead of looping forever. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        for (int i = 0; i < 60 && !box.dialogueStarted; ++i) step();
        ASSERT_TRUE(box.dialogueStarted);
    }
    void untilTyped(DialogueBox& box) {
        // Ten seconds at 0.04 s a character cover about 250 characters; a longer line has to be
        // completed by a press.
        for (int i = 0; i < 600 && !box.dialogueEnded; ++i) step();
        ASSERT_TRUE(box.dialogueEnded);
    }
};

TEST_F(DialogueBoxTest, LinesAreSplitIntoSpeakerAndText) {
    // The second colon ends the speaker, and later colons stay in the text. Blanks around the text
    // are trimmed. A line without a colon loses its words: speaker and text are both empty.
    struct Case {
        const char* line;
        const char* speaker;
        const char* text;
    } cases[] = {{":bf:Wait: what", "bf", "Wait: what"},
                 {":dad:   Hi there  ", "dad", "Hi there"},
                 {"no colon at all", "", ""},
                 {"::nobody", "", "nobody"},
                 {":bf:", "bf", ""},
                 {":gf", "gf", ""}};
    auto box = open("plenko", {});
    for (const auto& c : cases) {
        // The second entry shows that only the first one is rewritten.
        box->dialogueList = {c.line, "next"};
        box->cleanDialog();
        EXPECT_EQ(box->curCharacter, c.speaker) << c.line;
        EXPECT_EQ(box->dialogueList, (std::vector<std::string>{c.text, "next"})) << c.line;
    }
}

TEST_F(DialogueBoxTest, TwoLinesFromOpeningToTheCallback) {
    auto box = open("plenko", {":dad:Hi there friend", ":bf:Hello there"});
    EXPECT_EQ(box->box->animation.name(), "normalOpen");
    EXPECT_FALSE(box->dialogueStarted);
    ASSERT_TRUE(snd->music);
    EXPECT_EQ(snd->music->data(), pembrith);

    untilStarted(*box);
    EXPECT_EQ(box->box->animation.name(), "normal");
    // The resting animation holds frame 4, although the opening has six frames, 0 to 5.
    EXPECT_EQ(box->box->animation.frameName(), "Text Box Appear instance 10004");
    EXPECT_TRUE(box->dialogueOpened);
    EXPECT_EQ(box->curCharacter, "dad");
    EXPECT_TRUE(box->portraitLeft->visible);
    EXPECT_EQ(box->portraitLeft->animation.name(), "enter");
    EXPECT_FALSE(box->portraitRight->visible);
    // The callback fires for the first line too, not just when a press moves on.
    EXPECT_EQ(nextLines, 1);

    steps(2);  // with the frame that started it, 0.05 s of typing
    // Three frames make 0.05 s, past the first character at 0.04 s and short of the second at 0.08
    // s.
    const std::string typed = box->swagDialogue->text();
    EXPECT_EQ(typed, "H") << "0.04 s a character";
    // A fourth frame makes 0.067 s, still one character, so the shadow can catch up with a text
    // that has not changed.
    step();
    EXPECT_EQ(box->dropText->text(), typed) << "the shadow follows the typed text";
    press();  // completes the line at once
    EXPECT_EQ(box->swagDialogue->text(), "Hi there friend");
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_TRUE(box->handSelect->visible);
    EXPECT_EQ(plays(click), 1);

    press();  // the second line
    EXPECT_EQ(box->curCharacter, "bf");
    EXPECT_FALSE(box->dialogueEnded);
    EXPECT_FALSE(box->handSelect->visible);
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_TRUE(box->portraitRight->visible);
    // The finished line has left the list, and the new first entry has lost its speaker prefix.
    EXPECT_EQ(box->dialogueList, (std::vector<std::string>{"Hello there"}));
    EXPECT_EQ(plays(click), 2);
    EXPECT_EQ(nextLines, 2);
    untilTyped(*box);
    steps(60);
    EXPECT_EQ(box->dropText->text(), "Hello there");
    EXPECT_NEAR(snd->music->volume(), 0.8, 1e-6) << "faded in long ago";

    press();  // the closing
    EXPECT_TRUE(box->isEnding);
    EXPECT_EQ(plays(click), 3);
    // With the two frames of press these make 90 frames, or 1.5 s, just before the callback is
    // due. Pressing in one frame out of three leaves time for the key's release, so each press
    // counts as a new one.
    for (int i = 0; i < 88; ++i) step(1.0 / 60, i % 3 == 0);  // presses while closing do nothing
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(plays(click), 3);
    steps(4);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->exists);
    EXPECT_NEAR(snd->music->volume(), 0, 1e-6);
    EXPECT_FALSE(box->portraitRight->visible);
    EXPECT_NEAR(box->box->alpha, 0, 1e-9);
    // Two more seconds would reveal a fade timer still running and calling back again.
    steps(120);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTest, EachSongHasItsBoxMusicAndLook) {
    // The songs are written in mixed case on purpose: the box is chosen without regard to case.
    struct Case {
        const char* song;
        const char* normalFrame;
        flx::Ref<flx::SoundData> music;
        bool entrySound;
        bool leftShows;
        flx::FlxColor text, shadow;
        int members;
    } cases[] = {
        {"Plenko", "Text Box Appear instance 10004", pembrith, false, true, 0xFF3F2021, 0xFFD89494, 7},
        {"sorrath", "PLENKO ANGRY IMPACT SPEECH instance 10004", nullptr, true, false, 0xFF3F2021, 0xFFD89494,
         7},
        {"SPINDREL", "Vandle Textbox spawn instance 10011", scary, false, false, 0xFFFFFFFF, 0xFF000000, 8},
    };
    for (const auto& c : cases) {
        // Music from the previous case would still be playing, and "sorrath" expects none.
        if (snd->music) snd->music->stop();
        // Started sounds add up over the whole test, so each case compares against the count
        // before its own box.
        const int angryBefore = plays(angry);
        auto box = open(c.song, {":dad:Hi"});
        EXPECT_EQ(box->members().size(), std::size_t(c.members)) << c.song;
        EXPECT_EQ(plays(angry) - angryBefore, c.entrySound ? 1 : 0) << c.song;
        EXPECT_EQ(snd->music && snd->music->playing() ? snd->music->data() : nullptr, c.music) << c.song;
        untilStarted(*box);
        EXPECT_EQ(box->box->animation.frameName(), c.normalFrame) << c.song;
        EXPECT_EQ(box->portraitLeft->visible, c.leftShows) << c.song << ": not even for the first frame";
        step();
        EXPECT_EQ(box->portraitLeft->visible, c.leftShows) << c.song;
        // The mask drops the alpha byte and compares only red, green and blue.
        EXPECT_EQ(box->swagDialogue->color & 0xFFFFFF, c.text & 0xFFFFFF) << c.song;
        EXPECT_EQ(box->dropText->color & 0xFFFFFF, c.shadow & 0xFFFFFF) << c.song;
        untilTyped(*box);
        // Taken before the closing: a song without music of its own must leave this volume as it
        // was, while the others fade to 0.
        const double volume = snd->music ? snd->music->volume() : 0;
        press();
        steps(100);
        EXPECT_EQ(snd->music ? snd->music->volume() : 0, c.music ? 0 : volume)
            << c.song << ": the music fades";
        // Removed first, so that the scene does not go on updating a destroyed box.
        scene->remove(box);
        box->destroy();
    }
}

TEST_F(DialogueBoxTest, TheBackdropFadesInToAtMost07AndOutByTicks) {
    auto box = open("plenko", {":bf:Hi"});
    double highest = 0;
    for (int i = 0; i < 300; ++i) {
        step();
        highest = std::max(highest, double(box->bgFade->alpha));
    }
    EXPECT_NEAR(highest, 0.7, 1e-9);
    // The check above allows a tiny error either way; this one forbids even a rounding step beyond
    // 0.7.
    EXPECT_LE(highest, 0.7);
    untilTyped(*box);
    press();
    const double before = box->bgFade->alpha;
    // With the two frames of press these make 0.25 s, past the tick at 0.2 s and before the one at
    // 0.4 s. The backdrop loses a fifth of 0.7, which is 0.14, and the text a fifth of 1.
    steps(13);  // one tick of 0.2 s
    EXPECT_NEAR(box->bgFade->alpha, before - 0.14, 1e-9);
    EXPECT_NEAR(box->swagDialogue->alpha, 0.8, 1e-9);
    EXPECT_EQ(box->dropText->alpha, box->swagDialogue->alpha);
}

TEST_F(DialogueBoxTest, ASongOutsideTheTableGetsABoxThatNeverOpens) {
    auto box = open("elsewhere", {":dad:Hi"});
    EXPECT_EQ(box->members().size(), 1u) << "the backdrop only";
    EXPECT_EQ(box->swagDialogue, nullptr);
    // The text objects are null all this time, so the presses also check that the box does not
    // reach for them.
    for (int i = 0; i < 60; ++i) step(1.0 / 60, i % 5 == 0);
    EXPECT_FALSE(box->dialogueStarted);
    EXPECT_EQ(plays(click), 0);
    EXPECT_FALSE(snd->music && snd->music->playing());
}

TEST_F(DialogueBoxTest, NoLinesClosesOnceOpened) {
    auto box = open("plenko", {});
    untilStarted(*box);
    // With no line to show, the start leads straight into the closing, without a press.
    EXPECT_TRUE(box->isEnding);
    steps(100);
    EXPECT_EQ(finished, 1);
}

}  // namespace

namespace {

// A line of one huge word types, skips to its whole text and keeps drawing its
// shadow (the ctest timeout catches a hang).
TEST_F(DialogueBoxTest, AHugeLineOpensAndShowsWhole) {
    // The game's own font, so that the text is wrapped and drawn for real.
    const std::string font = QUORVEL_BINARY_DIR "/assets/fonts/pixel.otf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no content pack in the build tree";
    flx::FlxFontRegistry::registerFont("Pixel Arial 11 Bold", font);
    // The destructor takes the font back however the test is left, also after a failed ASSERT, so
    // the other tests keep running without it.
    struct Unregister {
        ~Unregister() { flx::FlxFontRegistry::unregisterFont("Pixel Arial 11 Bold"); }
    } unregister;
    // At 0.04 s a character this would type for over an hour, so only the press below can complete
    // it.
    const std::string word(100000, 'a');
    auto box = open("plenko", {":bf:" + word});
    untilStarted(*box);
    steps(3);
    EXPECT_FALSE(box->dialogueEnded);
    press();  // completes the line at once
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_EQ(box->swagDialogue->text(), word);
    EXPECT_EQ(box->dropText->text(), word);
    // Some 2,800 lines: the picture stops where one can reach, still far below the screen.
    for (flx::FlxText* t : {static_cast<flx::FlxText*>(box->swagDialogue.get()), box->dropText.get()}) {
        EXPECT_LE(t->frameHeight, flx::BitmapData::MAX_SIZE);
        // More than 720 shows that the word was really broken into many rows.
        EXPECT_GT(t->frameHeight, 720);
    }
    EXPECT_TRUE(box->handSelect->visible);
    steps(2);
    press();  // the closing
    EXPECT_TRUE(box->isEnding);
    steps(100);
    EXPECT_EQ(finished, 1);
}

}  // namespace
