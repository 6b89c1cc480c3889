/*
 * Checks how a dialogue portrait is built from its JSON file and then driven: which folder the
 * file comes from, how expressions become animations with offsets, and what is left when the file,
 * the image or the expression list is unusable. The tests write portrait files below the fixture's
 * root, make a DialogueCharacter by name and read its public state after playAnim, update or a
 * reload. A file has to be written before the character naming it is made, because the constructor
 * already loads the JSON and the frames. Traces gather in one list, so a test clears it before a
 * step whose traces it counts.
 */
#include <gtest/gtest.h>

#include <set>

#include "assets/AssetPath.hpp"
#include "core/Json.hpp"
#include "core/Registry.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "source/cutscenes/DialogueBoxFixture.hpp"

namespace {

using dialoguetest::DialogueFixture;
using dialoguetest::traces;
namespace fs = std::filesystem;

// Portrait files name an atlas under images/dialogue/; every test gets two:
// "faces" with the expressions talk and happy, "other" with one frame.
class DialogueCharacterTest : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        // Talking (3) and glad (2) differ in frame count, so numFrames() can tell which of the two
        // a name is bound to.
        atlas("dialogue/faces", {{"talking", 3}, {"resting", 2}, {"glad", 2}, {"calm", 1}});
        atlas("dialogue/other", {{"other", 1}});
        // The portrait used when no name is given or when a name has no file of its own.
        write("assets/images/dialogue/bf.json", portrait("faces", kTwoExpressions));
    }
    static constexpr const char* kTwoExpressions =
        R"([{"anim":"talk","loop_name":"talking","idle_name":"resting","loop_offsets":[1,2],"idle_offsets":[3,4]},
            {"anim":"happy","loop_name":"glad","idle_name":"calm","loop_offsets":[5,6],"idle_offsets":[7,8]}])";
    // With a single expression the random fallback has one possible outcome, talk. The short
    // offset lists are deliberate.
    static constexpr const char* kTalkOnly =
        R"([{"anim":"talk","loop_name":"talking","idle_name":"resting","loop_offsets":[5],"idle_offsets":[]}])";
    // The animations text is pasted in as raw JSON, so callers pass a whole array, even an empty
    // one. The image goes between quotes unescaped and must not hold quotes or backslashes.
    static std::string portrait(const std::string& image, const std::string& animations) {
        return R"({"image":")" + image +
               R"(","dialogue_pos":"left","scale":1,"position":[0,0],"animations":)" + animations + "}";
    }
};

TEST_F(DialogueCharacterTest, FileIsFoundInModsThenAssetsThenTheDefault) {
    write("mods/images/dialogue/both.json", portrait("other", "[]"));
    write("assets/images/dialogue/both.json", portrait("faces", "[]"));
    write("assets/images/dialogue/packaged.json", portrait("other", "[]"));
    // The image shows which file was read: "both" exists twice and has to give the mods copy
    // (other, not faces), while "nobody" has no file, gets the default's faces and still keeps the
    // name asked for.
    struct Case {
        std::optional<std::string> name;
        const char* curCharacter;
        const char* image;
    } cases[] = {{"both", "both", "other"},
                 {"packaged", "packaged", "other"},
                 {"nobody", "nobody", "faces"},
                 {std::nullopt, "bf", "faces"}};
    for (const auto& c : cases) {
        auto ch = flx::make<DialogueCharacter>(1, 2, c.name);
        EXPECT_EQ(ch->curCharacter, c.curCharacter);
        EXPECT_EQ(ch->jsonFile.get("image").str(), c.image) << c.curCharacter;
        ASSERT_TRUE(ch->frames) << c.curCharacter;
        EXPECT_EQ(ch->x, 1);
        EXPECT_EQ(ch->animation.curAnim, nullptr) << "the constructor plays nothing";
    }
}

TEST_F(DialogueCharacterTest, ExpressionsPlayWithTheirOffsets) {
    auto ch = flx::make<DialogueCharacter>();
    EXPECT_EQ(ch->dialogueAnimations.size(), 2u);
    EXPECT_FALSE(ch->animationIsLoop()) << "nothing played yet";
    // The idle flag selects the "-IDLE" animation together with idle_offsets: happy with idle set
    // plays "happy-IDLE" at (7, 8). animationIsLoop() tells talking from idle and not whether the
    // animation repeats, since idle ones repeat and still give false.
    struct Case {
        const char* name;
        bool idle;
        const char* played;
        double ox, oy;
        bool loop;
    } cases[] = {{"talk", false, "talk", 1, 2, true},
                 {"talk", true, "talk-IDLE", 3, 4, false},
                 {"happy", false, "happy", 5, 6, true},
                 {"happy", true, "happy-IDLE", 7, 8, false}};
    // One character plays all rows in turn, so the offsets must be replaced and not added up:
    // after (1, 2) the second row expects (3, 4), not (4, 6).
    for (const auto& c : cases) {
        ch->playAnim(std::string(c.name), c.idle);
        EXPECT_EQ(ch->animation.name(), c.played);
        EXPECT_EQ(ch->offset.x, c.ox) << c.played;
        EXPECT_EQ(ch->offset.y, c.oy) << c.played;
        EXPECT_EQ(ch->animationIsLoop(), c.loop) << c.played;
    }
    EXPECT_FALSE(traced("Offsets not found"));
}

TEST_F(DialogueCharacterTest, UnknownOrMissingNamesFallBackToARandomExpression) {
    write("assets/images/dialogue/solo.json", portrait("faces", kTalkOnly));
    auto solo = flx::make<DialogueCharacter>(0, 0, std::string("solo"));
    struct Case {
        std::optional<std::string> name;
        bool idle;
        const char* played;
        double ox, oy;
    } cases[] = {{std::string("angry"), false, "talk", 5, 0},  // one offset item: the other counts 0
                 {std::nullopt, true, "talk-IDLE", 0, 0}};     // an empty offsets list: (0, 0)
    for (const auto& c : cases) {
        solo->playAnim(c.name, c.idle);
        EXPECT_EQ(solo->animation.name(), c.played);
        EXPECT_EQ(solo->offset.x, c.ox);
        EXPECT_EQ(solo->offset.y, c.oy);
    }
    // Falling back is silent: an unknown name leaves no trace as long as there is an expression to
    // pick.
    EXPECT_TRUE(traces().empty());

    // With two expressions, either may be picked.
    auto two = flx::make<DialogueCharacter>();
    std::set<std::string> seen;
    // If both picks are equally likely, the chance that one of them is missing after 40 tries is
    // about 1 in 2^39, so a failure here is not bad luck.
    for (int i = 0; i < 40; ++i) {
        two->playAnim(std::nullopt);
        seen.insert(two->animation.name());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"talk", "happy"}));
}

TEST_F(DialogueCharacterTest, WithoutExpressionsNothingPlaysAndTheFaultIsTraced) {
    // No list, an empty list, null and a list without a single object all have to end in the same
    // state, with no expressions.
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"none", R"({"image":"faces"})"},
                 {"empty", R"({"image":"faces","animations":[]})"},
                 {"nulls", R"({"image":"faces","animations":null})"},
                 {"junk", R"({"image":"faces","animations":[3,"x",null]})"}};
    for (const auto& c : cases) {
        write(std::string("assets/images/dialogue/") + c.name + ".json", c.file);
        auto ch = flx::make<DialogueCharacter>(0, 0, std::string(c.name));
        EXPECT_TRUE(ch->dialogueAnimations.empty()) << c.name;
        // A non-zero start shows that playAnim resets the offset to (0, 0) instead of keeping the
        // earlier one.
        ch->offset.set(9, 9);
        traces().clear();
        ch->playAnim(std::string("talk"));
        EXPECT_EQ(ch->offset.x, 0) << c.name;
        EXPECT_EQ(ch->offset.y, 0) << c.name;
        EXPECT_TRUE(traced("Offsets not found! Dialogue character is badly formatted, anim: talk, loop anim"))
            << c.name;
        EXPECT_FALSE(ch->animationIsLoop());
    }
}

TEST_F(DialogueCharacterTest, TalkingAnimationsLoopOnlyForGhosts) {
    for (bool ghost : {false, true}) {
        auto ch = flx::make<DialogueCharacter>();
        ch->isGhost = ghost;
        // The constructor has already built the animations by the time the flag is set, so they
        // are built again before playing.
        ch->reloadAnimations();
        ch->playAnim(std::string("talk"));
        for (int i = 0; i < 30; ++i) ch->update(1.0 / 24);  // far past the three frames
        EXPECT_EQ(ch->animation.finished(), !ghost) << ghost;
        ch->playAnim(std::string("talk"), true);
        for (int i = 0; i < 30; ++i) ch->update(1.0 / 24);
        EXPECT_FALSE(ch->animation.finished()) << "idle animations always loop";
    }
}

TEST_F(DialogueCharacterTest, ALaterExpressionOfTheSameNameWins) {
    write("assets/images/dialogue/twice.json",
          portrait("faces",
                   R"([{"anim":"talk","loop_name":"talking","idle_name":"resting","loop_offsets":[1,1]},
                               {"anim":"talk","loop_name":"glad","idle_name":"calm","loop_offsets":[2,2]}])"));
    auto ch = flx::make<DialogueCharacter>(0, 0, std::string("twice"));
    EXPECT_EQ(ch->dialogueAnimations.size(), 1u);
    ch->playAnim(std::string("talk"));
    EXPECT_EQ(ch->offset.x, 2);
    // Frames and offsets both come from the later entry; the earlier one would give the 3 talking
    // frames.
    EXPECT_EQ(ch->animation.curAnim->numFrames(), 2) << "the glad frames";
}

// A broken portrait costs its picture, not the dialogue: the trace names the
// file (and, for JSON, the line).
TEST_F(DialogueCharacterTest, BrokenOrMissingFilesGiveAnEmptyPortraitNamingTheFile) {
    write("mods/images/dialogue/broken.json", "{\"image\": \"faces\",\n  oops}");
    flx::Ref<DialogueCharacter> ch;
    ASSERT_NO_THROW(ch = flx::make<DialogueCharacter>(0, 0, std::string("broken")));
    EXPECT_TRUE(traced("mods/images/dialogue/broken.json: line 2"));
    // The JSON value is still a record after the failure, so fields can be looked up on it as
    // usual.
    EXPECT_TRUE(ch->jsonFile.isRecord());
    EXPECT_EQ(ch->numFrames(), 0);
    EXPECT_TRUE(ch->dialogueAnimations.empty());

    // With the default gone too, "nobody" has no file left to fall back to.
    fs::remove(root / "assets/images/dialogue/bf.json");
    traces().clear();
    ASSERT_NO_THROW(ch = flx::make<DialogueCharacter>(0, 0, std::string("nobody")));
    EXPECT_TRUE(traced("Missing dialogue portrait file: assets/images/dialogue/bf.json"));
    EXPECT_EQ(ch->curCharacter, "nobody");
    EXPECT_EQ(ch->numFrames(), 0);
}

// The portrait editor reloads on every key of a typed name.
TEST_F(DialogueCharacterTest, AHalfTypedNameShowsTheDefaultWithATrace) {
    auto ch = flx::make<DialogueCharacter>(0, 0);
    const std::pair<const char*, bool> cases[] = {
        // name, refused by the path rules (rather than simply not found)
        {".", false}, {"..", false},         {"../", true},  {"../../secret", true},
        {"/", true},  {"/etc/passwd", true}, {"bf/", false}, {"a\\b", true},
    };
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each name so the count belongs to one reload: a refused name leaves exactly
        // one trace, a name that is merely not found leaves none.
        traces().clear();
        ASSERT_NO_THROW(ch->reloadCharacterJson(name));
        EXPECT_EQ(ch->jsonFile.get("image"), flx::Dynamic("faces")) << "the default portrait";
        EXPECT_EQ(traces().size(), refused ? 1u : 0u);
    }
    EXPECT_NO_THROW(flx::make<DialogueCharacter>(0, 0, std::string("../../secret")));
}

TEST_F(DialogueCharacterTest, AMissingImageGivesNoFrames) {
    // Two ways to have no picture: "blank" has no image field, "lost" names an atlas that does not
    // exist.
    write("assets/images/dialogue/blank.json", R"({"animations":[]})");
    write("assets/images/dialogue/lost.json", R"({"image":"nowhere","animations":[]})");
    for (const char* name : {"blank", "lost"}) {
        auto ch = flx::make<DialogueCharacter>(0, 0, std::string(name));
        EXPECT_EQ(ch->numFrames(), 0) << name;
    }
}

TEST_F(DialogueCharacterTest, ReachableByName) {
    // Only x and y are passed; the name is left out, which selects the default "bf".
    flx::Ref<flx::Object> made =
        flx::Registry::create("DialogueCharacter", {flx::Dynamic(3), flx::Dynamic(4)});
    ASSERT_TRUE(made);
    flx::Dynamic ch(made);
    EXPECT_EQ(flx::Registry::getField(ch, "curCharacter"), flx::Dynamic("bf"));
    flx::Registry::getField(ch, "playAnim").call({flx::Dynamic("happy"), flx::Dynamic(true)});
    EXPECT_EQ(flx::refCast<DialogueCharacter>(made)->animation.name(), "happy-IDLE");
    EXPECT_EQ(flx::Registry::getStatic("DialogueCharacter", "DEFAULT_SCALE"), flx::Dynamic(0.7));
}

}  // namespace
