/*
 * Builds a chart note or one piece of a hold, dresses it in a skin and lane colours, and tracks
 * whether it can be hit. The constructor loads the skin through set_texture() and reloadNote(),
 * then a sustain piece also restyles its predecessor, so the pieces of a hold must be created in
 * time order. set_noteType() may later replace skin, colours and splash, and update() compares
 * strumTime with the song position on each frame.
 */
#include "objects/Note.hpp"

#include <cmath>
#include <set>
#include <vector>

#include "assets/AssetPath.hpp"
#include "core/Trace.hpp"

#include "chart/ChartNoteEntry.hpp"
#include "core/ClientPrefs.hpp"
#include "core/Conductor.hpp"
#include "core/Paths.hpp"
#include "core/PlaySession.hpp"
#include "core/Registry.hpp"

double Note::swagWidth = 112;
int Note::PURP_NOTE = 0;
int Note::BLUE_NOTE = 1;
int Note::GREEN_NOTE = 2;
int Note::RED_NOTE = 3;
bool Note::goldNote = false;
std::string Note::custom = "";

namespace {

// The chart's text value of a key, or null when it has none.
std::optional<std::string> chartText(const char* key) {
    const flx::Dynamic v = PlaySession::SONG.get(key);
    if (v.isNull()) return std::nullopt;
    return v.isString() ? v.str() : v.asString();
}

// Row lane mod 4 of the player's colour settings, in ColorSwap's units; a
// missing row or entry counts as 0.
void laneShift(int lane, double& hue, double& sat, double& brt) {
    // Zeroed first, so each early return below leaves a neutral shift.
    hue = sat = brt = 0;
    if (lane < 0) return;
    const auto& rows = ClientPrefs::arrowHSV;
    const std::size_t r = static_cast<std::size_t>(lane % 4);
    if (r >= rows.size()) return;
    const auto& row = rows[r];
    // A row of 180, 50, -20 becomes 0.5, 0.5, -0.2.
    if (row.size() > 0) hue = row[0] / 360.0;
    if (row.size() > 1) sat = row[1] / 100.0;
    if (row.size() > 2) brt = row[2] / 100.0;
}

// Sets the colour shift, sparing the shader the same values again (a chart's
// every note is set, mostly to what it already has).
void setShift(ColorSwap& swap, double hue, double sat, double brt) {
    // Exact comparison works because the same settings go through the same divisions and give the
    // same doubles.
    if (swap.hue() == hue && swap.saturation() == sat && swap.brightness() == brt) return;
    swap.set_hue(hue);
    swap.set_saturation(sat);
    swap.set_brightness(brt);
}

}  // namespace

PrevNoteLink& PrevNoteLink::operator=(flx::Ref<Note> note) {
    // A note linked to itself would hold a reference to itself and never be freed, so that
    // assignment clears the link instead.
    held_ = note.get() == owner_ ? nullptr : std::move(note);
    return *this;
}

std::string Note::colorName(int lane) {
    static const char* const names[] = {"purple", "blue", "green", "red"};
    // The remainder of a negative lane is negative in C++; adding 4 brings it back into the table,
    // so -1 gives index 3.
    return names[((lane % 4) + 4) % 4];
}

Note::Note(double strumTime_, int noteData_, flx::Ref<Note> prevNote_, bool sustainNote, bool inEditor_)
    : flx::FlxSprite(0, 0) {
    if (prevNote_) prevNote = std::move(prevNote_);
    isSustainNote = sustainNote;
    inEditor = inEditor_;

    x += (ClientPrefs::middleScroll ? PlaySession::STRUM_X_MIDDLESCROLL : PlaySession::STRUM_X) + 50;
    y -= 2000;  // off screen until song play moves it
    // The player's offset is left out in the editor, where notes keep their chart times.
    strumTime = strumTime_ + (inEditor ? 0 : ClientPrefs::noteOffset);

    noteData = noteData_;
    // A negative lane gets no skin and no ColorSwap, which is why later code tests colorSwap
    // before using it.
    if (noteData > -1) {
        set_texture(std::string());
        colorSwap = flx::make<ColorSwap>();
        shader = colorSwap->shader;
        x += swagWidth * (noteData % 4);
        if (!isSustainNote) animation.play(colorName(noteData) + "Scroll");
    }

    if (!isSustainNote) {
        earlyHitMult = 1;
        return;
    }

    alpha = 0.6;
    if (ClientPrefs::downScroll) flipY = true;

    // Keeps the piece centred while its width changes: going from 100 to 40 wide moves x by +50
    // and then -20.
    x += width / 2;
    if (noteData >= 0 && noteData <= 3) animation.play(colorName(noteData) + "holdend");
    updateHitbox();
    x -= width / 2;

    if (PlaySession::isPixelStage) x += 30;

    Note* prev = prevNote.get();
    // Each piece starts as the tail. When the next one arrives, the previous tail becomes a body
    // piece and is stretched to span a step, so the last piece alone keeps the end cap.
    if (prev->isSustainNote) {
        if (prev->noteData >= 0 && prev->noteData <= 3)
            prev->animation.play(colorName(prev->noteData) + "hold");
        // With a stepCrochet of 100 and a speed of 2, the height is multiplied by 2.1.
        prev->scale.y *= Conductor::stepCrochet / 100 * 1.05 * PlaySession::SONG.get("speed").asFloat();
        if (PlaySession::isPixelStage) prev->scale.y *= 1.19;
        prev->updateHitbox();
    }

    if (PlaySession::isPixelStage) {
        // reloadNote() restores the earlier scale.y of a sustain piece, which drops the vertical
        // zoom, so it is applied here.
        scale.y *= PlaySession::daPixelZoom;
        updateHitbox();
    }
}

Note::~Note() {
    // A long chart is one chain of predecessors: unlink it here one note at a
    // time, so freeing the last note does not recurse through the whole chain.
    flx::Ref<Note> p = std::move(prevNote.held_);
    // A count of 1 means p is the sole owner. Its link is moved out before p is released, so that
    // note's destructor finds nothing to follow. The walk stops at the first note held elsewhere.
    while (p && p->refCount() == 1) {
        flx::Ref<Note> next = std::move(p->prevNote.held_);
        p = std::move(next);
    }
}

std::optional<std::string> Note::set_texture(const std::optional<std::string>& value) {
    if (value != texture_) reloadNote("", value.value_or(""), "");
    texture_ = value;
    return value;
}

// Starts from the chart's splash and the lane's colours, then lets a listed kind override them.
// noteData must be set beforehand, since it selects the colour row.
std::optional<std::string> Note::set_noteType(const std::optional<std::string>& value) {
    noteSplashTexture = chartText("splashSkin");

    double hue, sat, brt;
    laneShift(noteData, hue, sat, brt);
    if (colorSwap) setShift(*colorSwap, hue, sat, brt);

    if (noteData >= -1 && value != noteType_) {
        struct Kind {
            const char* name;
            const char* skinPrefix;  // null: the skin stays
            const char* splash;      // null: the chart's
        };
        static const Kind kinds[] = {
            {"Hurt Note", "HURT", "HURTnoteSplashes"},
            {"Gold Note", "GOLD", "GOLDnoteSplashes"},
            {"Miss Note", nullptr, nullptr},
            {"Vesk Note", "VESK", "vesk_splashes"},
            {"Brumel Note", "BRUMEL", "brumel_splashes"},
            {"Halvek Note", "HALVEK", "halvek_splashes"},
            {"Ombri Note", "OMBRI", "ombri_splashes"},
        };
        for (const Kind& k : kinds) {
            if (value != k.name) continue;
            if (k.skinPrefix) reloadNote(k.skinPrefix);
            if (k.splash) noteSplashTexture = k.splash;
            // A listed kind drops the player's lane colours, so its skin shows as drawn; an
            // unlisted type keeps them.
            if (colorSwap) setShift(*colorSwap, 0, 0, 0);
            if (value == "Hurt Note") ignoreNote = true;
            if (value == "Gold Note") ignoreNote = false;
            // The flag is static: one such note sets it for all notes.
            if (value == "Hurt Note" || value == "Gold Note") goldNote = true;
            break;
        }
        noteType_ = value;
    }

    // Copied after the kind is applied, so the splash of a listed kind is unshifted too.
    noteSplashHue = colorSwap ? colorSwap->hue() : 0;
    noteSplashSat = colorSwap ? colorSwap->saturation() : 0;
    noteSplashBrt = colorSwap ? colorSwap->brightness() : 0;
    return value;
}

// Replaces the graphic while keeping the current animation and, for a sustain piece, its stretch.
// The skin is the first non-empty one of the argument, the chart's arrowSkin and NOTE_assets.
void Note::reloadNote(const std::string& prefix, const std::string& texture, const std::string& suffix) {
    std::string skin = texture;
    if (skin.empty()) skin = chartText("arrowSkin").value_or("");
    if (skin.empty()) skin = "NOTE_assets";

    // Saved as a copy of the name, because loading the new sheet sets up the animations afresh.
    const std::optional<std::string> animName =
        animation.curAnim ? std::optional<std::string>(animation.name()) : std::nullopt;
    const double lastScaleY = scale.y;

    // The prefix and suffix go around the last path component only.
    const std::size_t slash = skin.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : skin.substr(0, slash + 1);
    // The skin "skins/foo" with the prefix HURT gives "skins/HURTfoo", with HURTNOTE_assets as its
    // fallback.
    const std::string key = folder + prefix + skin.substr(folder.size()) + suffix;
    const std::string fallback = prefix + "NOTE_assets" + suffix;

    if (PlaySession::isPixelStage) {
        const std::string ends = isSustainNote ? "ENDS" : "";
        const flx::FlxGraphicAsset image =
            Paths::image("zembo/pixelUI/" + usableSkin(key + ends, fallback + ends, true));
        // Loaded whole first to learn the sheet's size, then again as a grid of 4 columns and 5
        // rows, or 2 rows for sustain pieces: an 80 x 100 head sheet gives 20 x 20 frames.
        loadGraphic(image);
        width *= 0.25;
        height *= isSustainNote ? 0.5 : 0.2;
        loadGraphic(image, true, static_cast<int>(std::floor(width)), static_cast<int>(std::floor(height)));
        setGraphicSize(static_cast<int>(width * PlaySession::daPixelZoom));
        loadPixelNoteAnims();
        antialiasing = false;
    } else {
        frames = Paths::getSparrowAtlas(usableSkin(key, fallback, false));
        loadNoteAnims();
        antialiasing = ClientPrefs::globalAntialiasing;
    }

    if (isSustainNote) scale.y = lastScaleY;
    updateHitbox();
    if (animName) animation.play(*animName, true);

    if (inEditor) {
        // Comes last so that the grid cell size overrides every scale set above.
        setGraphicSize(ChartNoteEntry::GRID_SIZE, ChartNoteEntry::GRID_SIZE);
        updateHitbox();
    }
}

std::string Note::usableSkin(const std::string& key, const std::string& fallback, bool pixel) {
    // The fallback itself is returned unchecked, as there is nothing further to fall back to.
    if (key == fallback) return key;
    const std::string file = std::string("images/") + (pixel ? "zembo/pixelUI/" : "") + key + ".png";
    std::string why;
    // The path is judged before the lookup, so a refused name is never searched for.
    if (const auto problem = flx::AssetPath::problem(file))
        why = *problem;
    else if (!Paths::fileExists(file, flx::AssetType::IMAGE))
        why = "no image " + file;
    if (why.empty()) return key;
    // Every note of a chart asks again: one line per skin is enough.
    static std::set<std::string> reported;
    // insert() reports true only for a key not seen before, which limits the trace to the first
    // refusal.
    if (reported.insert(key).second)
        FLX_TRACE("Note skin \"" << key << "\" refused (" << why << "): using " << fallback);
    return fallback;
}

void Note::loadNoteAnims() {
    // Made once: every note of a chart adds these.
    static const std::string heads[][2] = {
        {"greenScroll", "green0"}, {"redScroll", "red0"}, {"blueScroll", "blue0"}, {"purpleScroll", "purple0"}};
    static const std::string holds[][2] = {
        {"purpleholdend", "pruple end hold"},  // the atlases spell it so
        {"greenholdend", "green hold end"},    {"redholdend", "red hold end"},
        {"blueholdend", "blue hold end"},      {"purplehold", "purple hold piece"},
        {"greenhold", "green hold piece"},     {"redhold", "red hold piece"},
        {"bluehold", "blue hold piece"}};
    for (const auto& [name, prefix] : heads) animation.addByPrefix(name, prefix);
    if (isSustainNote)
        for (const auto& [name, prefix] : holds) animation.addByPrefix(name, prefix);
    // The size is truncated to whole pixels: a frame 155 wide becomes 108, not 108.5.
    setGraphicSize(static_cast<int>(width * 0.7));
    updateHitbox();
}

void Note::loadPixelNoteAnims() {
    const int lanes[] = {PURP_NOTE, BLUE_NOTE, GREEN_NOTE, RED_NOTE};
    for (int lane : lanes) {
        const std::string colour = colorName(lane);
        if (isSustainNote) {
            // With four columns, lane + 4 is the same column one row down: lane 2 ends on frame 6
            // and its body is frame 2.
            animation.add(colour + "holdend", {lane + 4});
            animation.add(colour + "hold", {lane});
        } else {
            animation.add(colour + "Scroll", {lane + 4});
        }
    }
}

void Note::update(double elapsed) {
    flx::FlxSprite::update(elapsed);

    const double pos = Conductor::songPosition;
    const double window = Conductor::safeZoneOffset;
    if (mustPress) {
        // The late side has the full window, the early side is scaled. At position 1000 with a
        // window of 160 and a multiplier of 0.5, strum times between 840 and 1080 can be hit.
        canBeHit = strumTime > pos - window && strumTime < pos + window * earlyHitMult;
        // Stays set once raised, and a note already hit never gets it here.
        if (strumTime < pos - window && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        // Notes the player does not press count as hit as soon as their time arrives.
        if (strumTime <= pos) wasGoodHit = true;
    }

    // Only ever lowers alpha, so a note already fainter than 0.3 stays as it is.
    if (tooLate && alpha > 0.3) alpha = 0.3;
}

FLX_CLASS(Note, flx::FlxSprite) {
    field("strumTime", &Note::strumTime);
    field("mustPress", &Note::mustPress);
    field("noteData", &Note::noteData);
    field("canBeHit", &Note::canBeHit);
    field("tooLate", &Note::tooLate);
    field("wasGoodHit", &Note::wasGoodHit);
    field("ignoreNote", &Note::ignoreNote);
    // The setter assigns through PrevNoteLink, so the self-link check also covers writes by name.
    field(
        "prevNote", [](const Note& n) { return flx::Dynamic(static_cast<flx::Object*>(n.prevNote.get())); },
        [](Note& n, flx::Ref<Note> p) { n.prevNote = std::move(p); });
    field("sustainLength", &Note::sustainLength);
    field("isSustainNote", &Note::isSustainNote);
    field("noteType", &Note::noteType, &Note::set_noteType);
    field("eventName", &Note::eventName);
    field("eventVal1", &Note::eventVal1);
    field("eventVal2", &Note::eventVal2);
    field("colorSwap", &Note::colorSwap);
    field("inEditor", &Note::inEditor);
    field("earlyHitMult", &Note::earlyHitMult);
    field("noteSplashDisabled", &Note::noteSplashDisabled);
    field("noteSplashTexture", &Note::noteSplashTexture);
    field("noteSplashHue", &Note::noteSplashHue);
    field("noteSplashSat", &Note::noteSplashSat);
    field("noteSplashBrt", &Note::noteSplashBrt);
    field("texture", &Note::texture, &Note::set_texture);
    staticField("swagWidth", &Note::swagWidth);
    staticField("PURP_NOTE", &Note::PURP_NOTE);
    staticField("BLUE_NOTE", &Note::BLUE_NOTE);
    staticField("GREEN_NOTE", &Note::GREEN_NOTE);
    staticField("RED_NOTE", &Note::RED_NOTE);
    staticField("goldNote", &Note::goldNote);
    staticField("custom", &Note::custom);
    // The defaults are listed here because a member function pointer does not carry default
    // arguments.
    method("reloadNote", &Note::reloadNote, {"", "", ""});
    method("loadNoteAnims", &Note::loadNoteAnims);
    method("loadPixelNoteAnims", &Note::loadPixelNoteAnims);
    method("set_noteType", &Note::set_noteType);
    method("set_texture", &Note::set_texture);
    // The three defaults belong to the last parameters; the time and the lane must be given.
    constructor<double, int, flx::Ref<Note>, bool, bool>({flx::Dynamic(), false, false});
}
