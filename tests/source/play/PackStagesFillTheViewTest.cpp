// The pack's songs on their stages, as the game builds them: at every section
// the camera's view (where it settles on the singer, at the zooms the song
// reaches, with the art-style swaps of its steps) is covered by opaque stage
// layers, and the closest of those views shows both singers whole, whichever
// of them sings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "chart/Song.hpp"
#include "chart/StageData.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "display/FlxCamera.hpp"
#include "display/FlxFrame.hpp"
#include "display/FlxGraphic.hpp"
#include "display/FlxGroup.hpp"
#include "source/play/PlayStateTestFixture.hpp"

using namespace playtest;

namespace {

const std::string kBuild = QUORVEL_BINARY_DIR;

// Collects the songs in week list order, repeats included. The first element of each song entry is
// its name, and its path form later serves as both arguments of Song::loadFromJson.
std::vector<std::string> packSongs() {
    std::vector<std::string> out;
    std::ifstream list(kBuild + "/assets/weeks/weekList.txt");
    for (std::string week; std::getline(list, week);) {
        // getline strips only the line feed, so a list with CRLF endings would leave a carriage
        // return inside the week's file name.
        if (!week.empty() && week.back() == '\r') week.pop_back();
        if (week.empty()) continue;
        std::ifstream in(kBuild + "/assets/weeks/" + week + ".json");
        std::stringstream text;
        text << in.rdbuf();
        const flx::Dynamic w = flx::Json::parse(text.str());
        const flx::Dynamic songs = w.get("songs");
        for (int i = 0; i < songs.size(); ++i)
            out.push_back(Paths::formatToSongPath(songs.at(i).at(0).asString()));
    }
    return out;
}

// The sprites of the world that are not characters, drawn on the game camera.
void stageLayers(const flx::FlxBasic* b, const PlayState& ps, std::vector<const flx::FlxSprite*>& out) {
    // A hidden or non-existing group stops the walk here, so its children count as hidden too,
    // whatever their own flags say.
    if (!b || !b->exists || !b->visible) return;
    // The three character groups are skipped whole, because a singer standing in front of a gap
    // must not count as stage cover.
    if (b == ps.boyfriendGroup.get() || b == ps.dadGroup.get() || b == ps.gfGroup.get()) return;
    // A sprite with an empty camera list passes this loop; one that lists any camera other than
    // the game camera is left out.
    for (const auto& cam : b->cameras)
        if (cam.get() != ps.camGame.get()) return;
    if (const auto* s = dynamic_cast<const flx::FlxSprite*>(b)) {
        // A see-through sprite would let the gap behind it show, and opaqueAt can read nothing
        // from a sprite without a frame.
        if (s->alpha > 0.99 && s->frame()) out.push_back(s);
        return;
    }
    if (const auto* group = dynamic_cast<const flx::Indexable*>(b))
        for (int i = 0; i < group->indexableLength(); ++i)
            stageLayers(dynamic_cast<const flx::FlxBasic*>(group->indexableAt(i).get()), ps, out);
}

// Whether the sprite shows an opaque pixel at a game-area point (no angle).
bool opaqueAt(const flx::FlxSprite& s, const flx::FlxCamera& cam, double gx, double gy) {
    const flx::FlxFrame* f = s.frame();
    const flx::BitmapData* bitmap = s.pixels();
    if (!f || !bitmap || s.scale.x == 0 || s.scale.y == 0) return false;
    // Undoes the camera zoom, which works around the middle of the view. With width 1280, zoom 0.5
    // and the camera at x 0, the point gx 0 becomes (0 - 640) / 0.5 + 640 = -640, so a wider
    // stretch of the world is seen.
    const double vx = (gx - cam.x - cam.width * 0.5) / cam.zoom + cam.width * 0.5;
    const double vy = (gy - cam.y - cam.height * 0.5) / cam.zoom + cam.height * 0.5;
    // This is where the sprite's origin lands in the view; the scroll factor decides how much of
    // the camera's scroll moves the layer.
    const double baseX = s.x - s.offset.x - cam.scroll.x * s.scrollFactor.x + s.origin.x;
    const double baseY = s.y - s.offset.y - cam.scroll.y * s.scrollFactor.y + s.origin.y;
    // Scaling keeps the origin fixed, so it is undone around it: with baseX 100, origin 50 and
    // scale 2, vx 120 gives (120 - 100) / 2 + 50 = 60 in the unscaled frame.
    double lx = (vx - baseX) / s.scale.x + s.origin.x, ly = (vy - baseY) / s.scale.y + s.origin.y;
    // Mirroring spans the full source size, so it has to come before the trimmed frame's offset is
    // taken off.
    if (s.flipX) lx = f->sourceSize.x - lx;
    if (s.flipY) ly = f->sourceSize.y - ly;
    const double ix = lx - f->offset.x, iy = ly - f->offset.y;
    if (ix < 0 || iy < 0 || ix >= f->uprightWidth() || iy >= f->uprightHeight()) return false;
    const flx::FlxPoint t = f->texel(ix, iy);
    // Clamping keeps a texel on the frame's far edge inside the bitmap.
    const int px = std::clamp(static_cast<int>(t.x), 0, bitmap->width - 1);
    const int py = std::clamp(static_cast<int>(t.y), 0, bitmap->height - 1);
    // The top byte is alpha. Pixels from 200 of 255 up count as opaque, so slightly soft ones
    // still cover.
    return (bitmap->getPixel32(px, py) >> 24) >= 200;
}

struct Box {
    double left, top, right, bottom;
};
// A character's box on the game area (its idle frame, scaled around its origin).
Box onScreen(const flx::FlxSprite& s, const flx::FlxCamera& cam) {
    const double baseX = s.x - s.offset.x - cam.scroll.x * s.scrollFactor.x + s.origin.x;
    const double baseY = s.y - s.offset.y - cam.scroll.y * s.scrollFactor.y + s.origin.y;
    // The top left corner lies origin times scale away from the fixed origin: baseX 300, origin 50
    // and scale 2 put the left edge at 200.
    const double l = baseX - s.origin.x * s.scale.x, t = baseY - s.origin.y * s.scale.y;
    // The forward form of the zoom step that opaqueAt undoes; the two must stay in agreement.
    auto game = [&](double vx, double vy) {
        return std::pair{(vx - cam.width * 0.5) * cam.zoom + cam.width * 0.5 + cam.x,
                         (vy - cam.height * 0.5) * cam.zoom + cam.height * 0.5 + cam.y};
    };
    const auto [gl, gt] = game(l, t);
    const auto [gr, gb] = game(l + s.frameWidth * s.scale.x, t + s.frameHeight * s.scale.y);
    return {gl, gt, gr, gb};
}

class PackStagesFillTheViewTest : public PlayStateTest {
protected:
    std::string oldCwd;
    void SetUp() override {
        PlayStateTest::SetUp();
        oldCwd = flx::FileSystem::workingDirectory();
        flx::FileSystem::setWorkingDirectory(kBuild);  // the built pack, with the example mod
        ClientPrefs::lowQuality = false;
        flx::Assets::reset();
        // The manifest paths are relative, so the working directory has to be set before the
        // libraries are registered.
        for (const char* lib : {"default", "shared", "songs"})
            flx::Assets::registerLibraryFromManifest(lib, std::string("manifest/") + lib + ".json");
        Paths::customImagesLoaded.clear();
    }
    void TearDown() override {
        PlayStateTest::TearDown();
        Paths::customImagesLoaded.clear();
        flx::FileSystem::setWorkingDirectory(oldCwd);
        flx::Assets::reset();
    }
    // Advances only the global timers and tweens, not the play state, so the song does not move
    // on. Timers go first in each slice, which lets a tween started by a timer begin in that
    // slice.
    static void runTweensAndTimers(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            flx::FlxTimer::globalManager.update(0.1);
            flx::FlxTween::globalManager.update(0.1);
        }
    }
    bool blackedOut() const {
        const flx::FlxSprite* b = ps->black.get();
        if (!b || !b->visible || b->alpha < 0.5) return false;
        // The pointer alone does not prove that the sprite is drawn, so it must also still be
        // among the state's members.
        return std::find_if(ps->members.begin(), ps->members.end(),
                            [&](const auto& m) { return m.get() == b; }) != ps->members.end();
    }
    // The share of sample points of the view that no opaque layer covers.
    double uncovered(const flx::FlxCamera& cam) const {
        std::vector<const flx::FlxSprite*> layers;
        for (const auto& m : ps->members) stageLayers(m.get(), *ps, layers);
        int holes = 0, samples = 0;
        // The grid has 30 rows and 54 columns, 1620 samples in all, so a single bare point already
        // gives a share of about 0.0006. Gaps narrower than the 24 pixel spacing can fall between
        // points.
        for (double gy = 2; gy < 720; gy += 24)
            for (double gx = 2; gx < 1280; gx += 24) {
                ++samples;
                if (std::none_of(layers.begin(), layers.end(),
                                 [&](const flx::FlxSprite* s) { return opaqueAt(*s, cam, gx, gy); }))
                    ++holes;
            }
        return static_cast<double>(holes) / samples;
    }
};

TEST_F(PackStagesFillTheViewTest, EverySectionOfEverySongShowsAFullSceneWithBothSingersInside) {
    const std::vector<std::string> songs = packSongs();
    ASSERT_FALSE(songs.empty()) << "no pack in " << kBuild;
    for (const std::string& id : songs) {
        SCOPED_TRACE(id);
        PlayState::SONG = Song::loadFromJson(id, id);
        // The way into song play takes the stage's folder, as the menus do.
        Paths::setCurrentLevel(StageData::forceNextDirectory.value_or("shared"));
        start(PlayState::SONG);
        // A fatal assertion inside start() leaves only that function, so the test has to stop here
        // itself before it uses ps.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ps->camGame && ps->boyfriend && ps->dad);
        flx::FlxCamera& cam = *ps->camGame;
        const flx::Dynamic sections = PlayState::SONG.get("notes");
        int stepAt = 0;
        double worstHoles = 0;
        std::set<std::string> seen;
        std::string worstAt;
        for (int i = 0; i < sections.size(); ++i) {
            const flx::Dynamic sec = sections.at(i);
            // A section without a numeric length counts as 16 steps, which is four beats.
            const int length = sec.get("lengthInSteps").isNumber() ? sec.get("lengthInSteps").asInt() : 16;
            for (int st = stepAt; st < stepAt + length; ++st)
                if (st % 4 == 0) {
                    // The song is not running, so the counters are set by hand before each beat:
                    // steps 16 to 31 give beats 4 to 7.
                    ps->curStep = st;
                    ps->curBeat = st / 4;
                    ps->beatHit();
                }
            stepAt += length;
            const bool onPlayer = sec.get("mustHitSection").asBool();
            ps->moveCamera(!onPlayer);
            // Zooms and swaps started by these beats get three seconds to play out before the view
            // is measured.
            runTweensAndTimers(3);
            // With the stage hidden behind black there is nothing to check. stepAt has already
            // moved on, so the next section still starts at the right step.
            if (blackedOut()) continue;
            // Kept because the zoom is overridden twice below. With 1.1 here and a default of 0.9,
            // coverage is checked at 0.9 and the singers' boxes at 1.1.
            const double tweened = cam.zoom;
            cam.focusOn(ps->camFollow);
            const std::string where = "section " + std::to_string(i) + " (step " +
                                      std::to_string(stepAt - length) + ", on the " +
                                      (onPlayer ? "player" : "opponent") + ")";
            // The widest view the section reaches must be covered...
            cam.zoom = std::min(tweened, ps->defaultCamZoom);
            std::ostringstream view;  // what the check depends on: sections repeat it
            view << cam.scroll.x << ' ' << cam.scroll.y << ' ' << cam.zoom;
            for (const auto& m : ps->members)
                if (const auto* s = dynamic_cast<const flx::FlxSprite*>(m.get()))
                    view << ' ' << s->y << (s->visible ? 'v' : 'h');
            // insert reports whether the key is new, so a repeated view skips the costly scan. The
            // singers' boxes below are checked every time.
            if (seen.insert(view.str()).second) {
                const double holes = uncovered(cam);
                if (holes > worstHoles) worstHoles = holes, worstAt = where;
            }
            // ... and the closest one shows both singers whole, whichever of them sings.
            cam.zoom = std::max(tweened, ps->defaultCamZoom);
            for (const Character* c :
                 std::initializer_list<const Character*>{ps->boyfriend.get(), ps->dad.get()}) {
                const Box b = onScreen(*c, cam);
                EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 1280 && b.bottom <= 720)
                    << where << ": " << c->curCharacter << "'s box is " << b.left << ", " << b.top << " to "
                    << b.right << ", " << b.bottom << " at zoom " << cam.zoom;
            }
            // The next section's beats must start from the zoom the song itself reached, not from
            // the one forced for the check.
            cam.zoom = tweened;
        }
        // Holes are reported once per song, with the worst section named, rather than once for
        // every section.
        EXPECT_EQ(worstHoles, 0) << "uncovered " << worstHoles * 100 << " % of the view at " << worstAt;
        // The pointers to the state are dropped before the game is destroyed, and the managers are
        // emptied so that no callback of this song runs during the next one.
        heldPs = nullptr;
        ps = nullptr;
        game.reset();
        flx::FlxTween::globalManager.clear();
        flx::FlxTimer::globalManager.clear();
    }
}

}  // namespace
