// Broken portrait and dialogue files, each read the way the game reads it:
// the trace names the file and the field, and the game goes on with a safe
// default (a portrait without picture or expressions, a skipped line, the
// reader's defaults).
#include <gtest/gtest.h>

#include "core/Json.hpp"
#include "cutscenes/DialogueBoxTrelk.hpp"
#include "cutscenes/DialogueCharacter.hpp"
#include "source/cutscenes/DialogueBoxFixture.hpp"

namespace {

using dialoguetest::DialogueFixture;
using dialoguetest::traces;

class DialogueBrokenFilesTest : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        atlas("dialogue/faces", {{"talking", 2}, {"resting", 1}});
        write("assets/images/dialogue/bf.json",
              R"({"image":"faces","dialogue_pos":"left","scale":1,"position":[0,0],"animations":[
                  {"anim":"talk","loop_name":"talking","idle_name":"resting","loop_offsets":[1,2],"idle_offsets":[3,4]}]})");
    }
    bool tracedAll(std::initializer_list<std::string> parts) const {
        for (const auto& l : traces()) {
            bool all = true;
            for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
};

const std::string kTalk =
    R"({"anim":"talk","loop_name":"talking","idle_name":"resting","loop_offsets":[1,2],"idle_offsets":[3,4]})";

TEST_F(DialogueBrokenFilesTest, PortraitFiles) {
    struct Case {
        const char* name;
        std::string json;
        const char* field;  // named in the trace
        bool picture;       // the portrait still has its frames
        int expressions;
        double scale, x, y;  // as the box uses them
    };
    const Case cases[] = {
        {"truncated", R"({"image": "faces", "animations": [)", "line 1", false, 0, 0, 0, 0},
        {"notobject", R"(["faces"])", "not array", false, 0, 0, 0, 0},
        {"nested", std::string(5000, '[') + std::string(5000, ']'), "truncated.json", false, 0, 0, 0, 0},
        {"imagetype", R"({"image": 5, "animations": [)" + kTalk + "]}", "\"image\"", false, 1, 0, 0, 0},
        {"unsafe", R"({"image": "../../../secret", "scale": 1})", "\"image\" refused", false, 0, 1, 0, 0},
        {"scaletype", R"({"image": "faces", "scale": "big"})", "\"scale\"", true, 0, 0, 0, 0},
        {"scalehuge", R"({"image": "faces", "scale": 1e308, "position": [1e300, -5]})", "\"position\"[0]", true, 0, 0, 0, -5},
        {"position", R"({"image": "faces", "scale": 1, "position": "left"})", "\"position\" is string", true, 0, 1, 0, 0},
        {"anims", R"({"image": "faces", "animations": {"talk": 1}})", "\"animations\" is record", true, 0, 0, 0, 0},
        {"entries", R"({"image": "faces", "animations": [7, )" + kTalk + R"(, {"anim": ["x"], "loop_offsets": "a"}]})",
         "\"animations\"[0] is not an object", true, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("mods/images/dialogue/") + c.name + ".json";
        write(file, c.json);
        traces().clear();
        flx::Ref<DialogueCharacter> ch;
        ASSERT_NO_THROW(ch = flx::make<DialogueCharacter>(0, 0, std::string(c.name)));
        // "nested" is reported by the reader with its own words; every other case names the field.
        if (std::string(c.name) != "nested") {
            EXPECT_TRUE(tracedAll({file, c.field})) << (traces().empty() ? "no trace" : traces().front());
        } else {
            EXPECT_TRUE(tracedAll({file, "the portrait is left empty"}));
        }
        EXPECT_EQ(ch->numFrames() > 0, c.picture);
        EXPECT_EQ(int(ch->dialogueAnimations.size()), c.expressions);
        EXPECT_EQ(DialogueCharacter::scaleOf(ch->jsonFile), c.scale);
        EXPECT_EQ(DialogueCharacter::positionOf(ch->jsonFile).x, c.x);
        EXPECT_EQ(DialogueCharacter::positionOf(ch->jsonFile).y, c.y);
        EXPECT_NO_THROW(ch->playAnim(std::string("talk")));
    }

    // Even the default portrait's file broken: a portrait without picture, not an end of the game.
    write("assets/images/dialogue/bf.json", "{");
    traces().clear();
    flx::Ref<DialogueCharacter> ch;
    ASSERT_NO_THROW(ch = flx::make<DialogueCharacter>(0, 0, std::string("nobody")));
    EXPECT_TRUE(tracedAll({"assets/images/dialogue/bf.json", "line 1"}));
    EXPECT_EQ(ch->numFrames(), 0);
}

TEST_F(DialogueBrokenFilesTest, DialogueFiles) {
    struct Case {
        const char* name;
        const char* json;
        const char* field;  // named in the trace (with the file)
        int lines;          // entries left in the list
        const char* check;  // the first line after the audit, compact, or null
    };
    const Case cases[] = {
        {"notobject", R"(["hello"])", "holds an object, not array", 0, nullptr},
        {"notlist", R"({"dialogue": "hello"})", "\"dialogue\" is string", 0, nullptr},
        {"entry", R"({"dialogue": [5, {"text": "a"}]})", "\"dialogue\"[0] is int", 2, nullptr},
        {"text", R"({"dialogue": [{"text": ["a"], "portrait": 7}]})", "\"dialogue\"[0].text is array", 1,
         R"({"portrait":"7"})"},
        {"speed", R"({"dialogue": [{"text": "a", "speed": "fast", "boxState": {}}]})", "\"dialogue\"[0].speed", 1,
         R"({"text":"a"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("mods/data/song/") + c.name + ".json";
        write(file, c.json);
        traces().clear();
        flx::Dynamic d;
        ASSERT_NO_THROW(d = DialogueBoxTrelk::parseDialogue(file));
        EXPECT_TRUE(tracedAll({file, c.field})) << (traces().empty() ? "no trace" : traces().front());
        ASSERT_TRUE(d.get("dialogue").isArray());
        EXPECT_EQ(d.get("dialogue").size(), c.lines);
        if (c.check) {
            EXPECT_EQ(flx::Json::stringify(d.get("dialogue").at(0)), c.check);
        }
        if (c.lines > 0) {
            // The box shows what is left without failing.
            auto box = flx::make<DialogueBoxTrelk>(d);
            scene->add(box);
            EXPECT_TRUE(box->daText);
            steps(3);
        }
    }

    // Unsafe or truncated files are refused by the reader with the file's name;
    // song play and scripts catch that and go on without the dialogue.
    write("mods/data/song/cut.json", R"({"dialogue": [{"text": "a")");
    try {
        DialogueBoxTrelk::parseDialogue("mods/data/song/cut.json");
        FAIL() << "no error";
    } catch (const flx::JsonError& e) {
        EXPECT_EQ(e.source(), "mods/data/song/cut.json");
    }
}

}  // namespace
