#pragma once
// One playfield note: the head of a chart note (a tap) or one piece of its
// hold trail. It loads its skin (the chart's atlas, a note-type skin, or the
// pixel sheets on a pixel stage), shapes hold pieces, takes the player's
// colour shift and keeps its hit-window flags up to date every frame.
#include <optional>
#include <string>

#include "display/FlxSprite.hpp"
#include "objects/ColorSwap.hpp"

class Note;

// The note made just before this one. A note without one is its own
// predecessor; that link is not counted, so a note never keeps itself alive.
// Another note is held, and stays readable while this one lives.
class PrevNoteLink {
public:
    explicit PrevNoteLink(Note* owner) : owner_(owner) {}
    PrevNoteLink(const PrevNoteLink&) = delete;
    PrevNoteLink& operator=(const PrevNoteLink&) = delete;
    PrevNoteLink& operator=(flx::Ref<Note> note);

    Note* get() const { return held_ ? held_.get() : owner_; }
    Note* operator->() const { return get(); }
    Note& operator*() const { return *get(); }
    operator Note*() const { return get(); }
    bool isSelf() const { return !held_; }

private:
    friend class Note;
    Note* owner_;
    flx::Ref<Note> held_;
};

class Note : public flx::FlxSprite {
public:
    Note(double strumTime, int noteData, flx::Ref<Note> prevNote = nullptr, bool sustainNote = false,
         bool inEditor = false);
    ~Note() override;

    double strumTime = 0;
    bool mustPress = false;
    int noteData = 0;  // 0 left, 1 down, 2 up, 3 right; -1 an editor event marker
    bool canBeHit = false;
    bool tooLate = false;
    bool wasGoodHit = false;
    bool ignoreNote = false;
    PrevNoteLink prevNote{this};
    double sustainLength = 0;
    bool isSustainNote = false;
    // noteType: read noteType(), write set_noteType().
    std::string eventName;
    std::string eventVal1;
    std::string eventVal2;
    flx::Ref<ColorSwap> colorSwap;
    bool inEditor = false;
    double earlyHitMult = 0.5;  // share of the hit window open before the note's time
    bool noteSplashDisabled = false;
    std::optional<std::string> noteSplashTexture;
    double noteSplashHue = 0;
    double noteSplashSat = 0;
    double noteSplashBrt = 0;
    // texture: read texture(), write set_texture().

    static double swagWidth;  // one lane, 160 * 0.7
    static int PURP_NOTE;
    static int BLUE_NOTE;
    static int GREEN_NOTE;
    static int RED_NOTE;
    static bool goldNote;  // set by any gold or hurt note; never reset
    static std::string custom;

    const std::optional<std::string>& noteType() const { return noteType_; }
    const std::optional<std::string>& texture() const { return texture_; }
    // Runs the note type's switches (skin, splash, flags, colour shift).
    std::optional<std::string> set_noteType(const std::optional<std::string>& value);
    // Loads the skin when the value differs (a null texture differs from "").
    std::optional<std::string> set_texture(const std::optional<std::string>& value);

    // Loads the skin prefix + last component + suffix (the chart's skin, then
    // "NOTE_assets", when texture is empty); the animation playing goes on.
    void reloadNote(const std::string& prefix = "", const std::string& texture = "",
                    const std::string& suffix = "");
    void loadNoteAnims();
    void loadPixelNoteAnims();

    void update(double elapsed) override;

    // "purple", "blue", "green", "red" for lanes 0..3 (mod 4).
    static std::string colorName(int lane);

    // key when it names an image of images/ (images/pixelUI folder when
    // pixel), else fallback; a refused key is traced once.
    static std::string usableSkin(const std::string& key, const std::string& fallback, bool pixel);

private:
    std::optional<std::string> noteType_;
    std::optional<std::string> texture_;
};
