/*
 * Plays a conversation for the current song: a backdrop fades in, the box opens, lines are typed
 * one at a time and the whole fades out. The constructor builds the sprites from art chosen by
 * song name; update then drives the rest through the flags dialogueOpened, dialogueStarted,
 * dialogueEnded and isEnding. An accept press either cuts the typing short or moves on, with the
 * current line held at the front of dialogueList. After the last line, startClosing fades the
 * parts by timer and calls finishThing, so that callback has to be set before then.
 */
#include "cutscenes/DialogueBox.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/FlxG.hpp"
#include "core/Paths.hpp"
#include "core/PlaySession.hpp"
#include "core/PlayerSettings.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "sound/SoundFrontEnd.hpp"
#include "tween/FlxTimer.hpp"

namespace {

using flx::trim;

struct BoxArt {
    const char* song;
    const char* music;  // null: the music is left alone
    const char* entrySound;
    const char* atlas;
    const char* openPrefix;
    const char* normalPrefix;
    // Index, within the frames of normalPrefix, of the one frame shown once the box is open.
    int normalFrame;
};

const BoxArt BOXES[] = {
    {"plenko", "Pembrith", nullptr, "zembo/pixelUI/dialogueBox-pixel", "Text Box Appear",
     "Text Box Appear instance 1", 4},
    {"sorrath", nullptr, "ANGRY_TEXT_BOX", "zembo/pixelUI/dialogueBox-plenkoMad",
     "PLENKO ANGRY IMPACT SPEECH", "PLENKO ANGRY IMPACT SPEECH instance 1", 4},
    {"spindrel", "PembrithScary", nullptr, "zembo/pixelUI/dialogueBox-evil", "Vandle Textbox spawn",
     "Vandle Textbox spawn instance 1", 11},
};

// The comparison is exact, so names in BOXES must be lower case to match song_. The result points
// into the static table, and is null for a song without art.
const BoxArt* artFor(const std::string& song) {
    for (const BoxArt& art : BOXES)
        if (song == art.song) return &art;
    return nullptr;
}

void playSound(const std::string& name, double volume) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(name), volume);
}

// A portrait: one "enter" animation, sized for the pixel stage.
flx::Ref<flx::FlxSprite> portrait(double x, double y, const std::string& atlas, const std::string& prefix) {
    auto p = flx::make<flx::FlxSprite>(x, y);
    p->frames = flx::Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas(atlas));
    p->animation.addByPrefix("enter", prefix, 24, false);
    // Sized from the unscaled width: at a zoom of 6, 100 pixels become 540. updateHitbox has to
    // follow, so that later centring works with the scaled width.
    p->setGraphicSize(std::trunc(p->width * PlaySession::daPixelZoom * 0.9));
    p->updateHitbox();
    p->scrollFactor.set(0, 0);
    return p;
}

}  // namespace

DialogueBox::DialogueBox(bool /*talkingRight*/, std::vector<std::string> lines) {
    song_ = flx::toLowerAscii(PlaySession::SONG.get("song").str());
    const BoxArt* art = artFor(song_);

    if (art && art->music && flx::FlxG::sound) {
        // Starts silent so the fade can bring it up to 0.8 over one second.
        flx::FlxG::sound->playMusic(Paths::music(art->music), 0);
        flx::FlxG::sound->music->fadeIn(1, 0, 0.8);
    }

    bgFade = flx::make<flx::FlxSprite>(-200, -200);
    // Oversized to cover the screen from its offset: at 1280 by 720 this is 1664 by 936, reaching
    // 1464 across and 736 down.
    bgFade->makeGraphic(static_cast<int>(flx::FlxG::width * 1.3), static_cast<int>(flx::FlxG::height * 1.3),
                        0xFFB3DFD8);
    bgFade->scrollFactor.set(0, 0);
    bgFade->alpha = 0;
    add(bgFade);
    // Five steps of 0.14 reach the 0.7 cap after about 4.15 seconds. The timer captures the sprite
    // and not the dialogue object, so it doesn't depend on the latter still existing.
    flx::make<flx::FlxTimer>()->start(
        0.83, [fade = bgFade](flx::FlxTimer*) { fade->alpha = std::min(0.7, fade->alpha + 0.14); }, 5);

    box = flx::make<flx::FlxSprite>(-20, 45);
    // Without art the portraits and text objects stay null; update tests for that before touching
    // them.
    if (!art) {
        dialogueList = std::move(lines);
        return;
    }
    if (art->entrySound) playSound(art->entrySound, 1);
    box->frames = flx::Ref<flx::FlxFramesCollection>(Paths::getSparrowAtlas(art->atlas));
    box->animation.addByPrefix("normalOpen", art->openPrefix, 24, false);
    box->animation.addByIndices("normal", art->normalPrefix, {art->normalFrame}, "", 24);
    if (song_ == "spindrel") {
        auto face = flx::make<flx::FlxSprite>(320, 170);
        face->loadGraphic(Paths::image("zembo/vandleFaceForward"));
        face->setGraphicSize(std::trunc(face->width * 6));
        add(face);
    }

    dialogueList = std::move(lines);

    portraitLeft = portrait(-20, 40, "zembo/plenkoPortrait", "Plenko Portrait Enter");
    add(portraitLeft);
    portraitLeft->visible = false;
    portraitRight = portrait(0, 40, "zembo/bfPortrait", "Boyfriend portrait enter");
    add(portraitRight);
    portraitRight->visible = false;

    box->animation.play("normalOpen");
    box->setGraphicSize(std::trunc(box->width * PlaySession::daPixelZoom * 0.9));
    box->updateHitbox();
    add(box);
    box->screenCenter(flx::FlxAxes::X);
    portraitLeft->screenCenter(flx::FlxAxes::X);

    handSelect = flx::make<flx::FlxSprite>(1042, 590);
    handSelect->loadGraphic(Paths::getPath("images/zembo/pixelUI/hand_textbox.png", flx::AssetType::IMAGE));
    handSelect->setGraphicSize(std::trunc(handSelect->width * PlaySession::daPixelZoom * 0.9));
    handSelect->updateHitbox();
    handSelect->visible = false;
    add(handSelect);

    const double textWidth = static_cast<int>(flx::FlxG::width * 0.6);
    // Added before swagDialogue and set 2 pixels right and down of it, so it shows behind the text
    // as a shadow.
    dropText = flx::make<flx::FlxText>(242, 502, textWidth, "", 32);
    dropText->setFont("Pixel Arial 11 Bold");
    dropText->color = 0xFFD89494;
    add(dropText);

    swagDialogue = flx::make<flx::FlxTypeText>(240, 500, textWidth, "", 32);
    swagDialogue->setFont("Pixel Arial 11 Bold");
    swagDialogue->color = 0xFF3F2021;
    if (flx::FlxG::sound) swagDialogue->sounds = {flx::FlxG::sound->load(Paths::sound("pixelText"), 0.6)};
    add(swagDialogue);

    dialogue = flx::make<Alphabet>(0, 80, "", false, true);
}

// Splits a line such as ":dad:Hello" into the speaker, "dad", and the text, "Hello". The text
// starts at the name's length plus two colons, 5 here, so it may itself contain colons. A line
// with no colon leaves both speaker and text empty.
void DialogueBox::cleanDialog() {
    if (dialogueList.empty()) return;
    const std::string line = dialogueList[0];
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t colon = line.find(':', start);
        pieces.push_back(line.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    curCharacter = pieces.size() >= 2 ? pieces[1] : std::string();
    const std::size_t from = pieces.size() >= 2 ? curCharacter.size() + 2 : line.size();
    dialogueList[0] = from < line.size() ? trim(line.substr(from)) : std::string();
}

void DialogueBox::startDialogue() {
    if (dialogueList.empty()) {
        // Nothing to say: close as after a last line.
        if (!isEnding) startClosing();
        return;
    }
    cleanDialog();
    swagDialogue->resetText(dialogueList[0]);
    swagDialogue->start(0.04, true, [this] {
        handSelect->visible = true;
        dialogueEnded = true;
    });
    handSelect->visible = false;
    dialogueEnded = false;

    if (curCharacter == "dad") {
        portraitRight->visible = false;
        // In plenko the enter animation plays only when the portrait was hidden, so a speaker with
        // several lines in a row doesn't enter again. A speaker other than "dad" or "bf" leaves
        // the portraits as they were.
        if (!portraitLeft->visible) {
            if (song_ == "plenko") portraitLeft->visible = true;
            portraitLeft->animation.play("enter");
        }
    } else if (curCharacter == "bf") {
        portraitLeft->visible = false;
        if (!portraitRight->visible) {
            portraitRight->visible = true;
            portraitRight->animation.play("enter");
        }
    }
    if (nextDialogueThing) nextDialogueThing();
}

void DialogueBox::update(double elapsed) {
    if (portraitLeft && (song_ == "sorrath" || song_ == "spindrel")) portraitLeft->visible = false;
    if (song_ == "spindrel" && swagDialogue) {
        swagDialogue->color = 0xFFFFFFFF;
        dropText->color = 0xFF000000;
    }
    if (dropText) dropText->setText(swagDialogue->text());

    // Switching to "normal" makes this test fail from then on, so the opening is handled once.
    if (box->animation.curAnim && box->animation.curAnim->name == "normalOpen" &&
        box->animation.curAnim->finished) {
        box->animation.play("normal");
        dialogueOpened = true;
    }
    if (dialogueOpened && !dialogueStarted) {
        dialogueStarted = true;
        startDialogue();
    }

    if (PlayerSettings::player1->controls->get_ACCEPT()) {
        if (dialogueEnded) {
            remove(dialogue);
            // A finished line stays at the front until accept is pressed, so a size of 1 means the
            // last one was just read. Otherwise it is erased before startDialogue, which reads the
            // new front.
            if (dialogueList.size() == 1) {
                if (!isEnding) startClosing();
            } else if (!dialogueList.empty()) {
                dialogueList.erase(dialogueList.begin());
                startDialogue();
                playSound("clickText", 0.8);
            }
        } else if (dialogueStarted) {
            playSound("clickText", 0.8);
            swagDialogue->skip();
        }
    }
    flx::FlxTypedSpriteGroup<flx::FlxSprite>::update(elapsed);
}

void DialogueBox::startClosing() {
    // Set at once, since update and startDialogue test it to avoid starting the closing timers
    // twice.
    isEnding = true;
    playSound("clickText", 0.8);
    if ((song_ == "plenko" || song_ == "spindrel") && flx::FlxG::sound && flx::FlxG::sound->music)
        flx::FlxG::sound->music->fadeOut(1.5, 0);

    // Both timers hold this reference, which keeps the object alive until the last one has fired.
    flx::Ref<DialogueBox> self(this);
    // Five ticks of 0.2 take an alpha of 1 to 0 in one second, and 0.14 a tick takes the backdrop
    // from 0.7 to 0. finishThing follows at 1.5 seconds, after the fade.
    flx::make<flx::FlxTimer>()->start(
        0.2,
        [self](flx::FlxTimer*) {
            self->box->alpha -= 0.2;
            self->bgFade->alpha -= 0.14;
            self->portraitLeft->visible = false;
            self->portraitRight->visible = false;
            self->swagDialogue->alpha -= 0.2;
            self->handSelect->alpha -= 0.2;
            self->dropText->alpha = static_cast<double>(self->swagDialogue->alpha);
        },
        5);
    flx::make<flx::FlxTimer>()->start(1.5, [self](flx::FlxTimer*) {
        if (self->finishThing) self->finishThing();
        self->kill();
    });
}

void DialogueBox::destroy() {
    // The constructor doesn't add this one to the group, so it is destroyed by hand.
    if (dialogue) dialogue->destroy();
    // The typing callback captures a bare this, so it must not outlive the object.
    if (swagDialogue) swagDialogue->completeCallback = nullptr;
    // A closing timer may still be pending; with this null it skips the call.
    finishThing = nullptr;
    nextDialogueThing = nullptr;
    flx::FlxTypedSpriteGroup<flx::FlxSprite>::destroy();
}

// The strings are the names scripts use, so they have to stay when a C++ member is renamed.
FLX_CLASS(DialogueBox, flx::FlxSpriteGroupBase) {
    field("box", &DialogueBox::box);
    field("curCharacter", &DialogueBox::curCharacter);
    field("dialogue", &DialogueBox::dialogue);
    field("dialogueList", &DialogueBox::dialogueList);
    field("swagDialogue", &DialogueBox::swagDialogue);
    field("dropText", &DialogueBox::dropText);
    field("finishThing", &DialogueBox::finishThing);
    field("nextDialogueThing", &DialogueBox::nextDialogueThing);
    field("portraitLeft", &DialogueBox::portraitLeft);
    field("portraitRight", &DialogueBox::portraitRight);
    field("handSelect", &DialogueBox::handSelect);
    field("bgFade", &DialogueBox::bgFade);
    field("dialogueOpened", &DialogueBox::dialogueOpened);
    field("dialogueStarted", &DialogueBox::dialogueStarted);
    field("dialogueEnded", &DialogueBox::dialogueEnded);
    field("isEnding", &DialogueBox::isEnding);
    method("cleanDialog", &DialogueBox::cleanDialog);
    method("startDialogue", &DialogueBox::startDialogue);
}
