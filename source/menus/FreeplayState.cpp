/*
 * Builds the song list, keeps the selected row and difficulty in range, and starts either a
 * preview or the real play state from them. create() fills songs and makes one row and one icon
 * per entry in the same order, so a single index serves all three. Every move goes through
 * changeSelection() or changeDiff(), which set the intended score, rating and colour; update()
 * then eases the shown numbers towards them. Charts are loaded only on a preview or a start, and a
 * load that throws ends in showError() with the menu still open.
 */
#include "menus/FreeplayState.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "assets/Assets.hpp"
#include "assets/FileSystem.hpp"
#include "chart/Song.hpp"
#include "chart/WeekData.hpp"
#include "chart/WeekSongEntry.hpp"
#include "core/ClientPrefs.hpp"
#include "core/CoolUtil.hpp"
#include "core/DiscordClient.hpp"
#include "core/FlxG.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "core/StringUtil.hpp"
#include "core/Trace.hpp"
#include "input/FlxKey.hpp"
#include "input/FlxKeyboard.hpp"
#include "menus/MainMenuState.hpp"
#include "menus/ResetScoreSubState.hpp"
#include "play/LoadingState.hpp"
#include "play/PlayState.hpp"
#include "sound/SoundFrontEnd.hpp"

// Static like curDifficulty, so the menu reopens on the row and difficulty last used.
int FreeplayState::curSelected = 0;
int FreeplayState::curDifficulty = 1;
// Static, so the preview voices can be stopped without a FreeplayState at hand, as
// HellmodeSubstate does.
flx::Ref<flx::FlxSound> FreeplayState::vocals;

namespace {

void playSound(const std::string& key, double volume = 1) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key), volume);
}

int difficultyCount() {
    return CoolUtil::difficultyStuff.size();
}

// Keeps empty fields and returns at least one element: "a::b" gives "a", "", "b", and text without
// the separator comes back whole. Callers can therefore read element 0 unchecked.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

FreeplayState::FreeplayState() = default;

// Reads the leading digits and ignores what follows them: "0xFF00FF00" is read as hexadecimal
// after its prefix, "255abc" gives 255. Leading blanks are removed first so that the prefix and
// sign tests see the first real character.
flx::FlxColor FreeplayState::parseColor(const std::string& text) {
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const char* start = t.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    const unsigned long long v = std::strtoull(start, &end, hex ? 16 : 10);
    // When nothing was read, end equals start; testing that first keeps front() away from an empty
    // string. The minus test is needed because strtoull accepts a sign and would wrap "-1" to a
    // huge value.
    if (end == start || (!hex && t.front() == '-')) return 0;
    return static_cast<flx::FlxColor>(v);
}

// Looks in three places, stopping at the first hit: the mods file on disk, the asset library, then
// the asset's path as a plain file.
bool FreeplayState::chartExists(const std::string& folder, const std::string& chart) {
    const std::string file = "data/" + folder + "/" + chart + ".json";
    if (flx::FileSystem::isFile(Paths::mods(file))) return true;
    const std::string id = Paths::getPath(file, flx::AssetType::TEXT);
    return flx::Assets::exists(id, flx::AssetType::TEXT) ||
           flx::FileSystem::isFile(flx::Assets::parseId(id).id);
}

// Only the difficulty's own chart is looked for. The fallback name is returned unchecked, so the
// callers keep the load inside a try block.
std::string FreeplayState::chartFor(const std::string& folder, int difficulty, bool* fellBack) {
    const std::string chart = Highscore::formatSong(folder, difficulty);
    const bool missing = !chartExists(folder, chart);
    if (fellBack) *fellBack = missing;
    return missing ? folder : chart;
}

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter,
                            flx::FlxColor color) {
    songs.emplace_back(songName, weekNum, songCharacter, color);
}

void FreeplayState::create() {
    // Has to come before the loop below, which reads the week tables it reloads.
    WeekData::reloadWeekFiles(false);
    DiscordClient::changePresence("In the Menus", std::nullopt);

    for (std::size_t i = 0; i < WeekData::weeksList.size(); ++i) {
        auto it = WeekData::weeksLoaded.find(WeekData::weeksList[i]);
        // A listed week without loaded data is skipped, but i still counts it, so the index stored
        // with each song remains its week's position in weeksList. startSong() later hands that
        // index to PlayState::storyWeek.
        if (it == WeekData::weeksLoaded.end()) continue;
        const flx::Dynamic list = it->second.get("songs");
        if (!list.isArray()) continue;
        for (const flx::Dynamic& entry : list.items()) {
            if (!entry.isArray() || entry.size() == 0) continue;
            const WeekSongEntry song(entry);
            const auto c = song.color();
            // Packs red, green and blue under a full alpha byte: 146, 113, 253 becomes 0xFF9271FD.
            const flx::FlxColor color = 0xFF000000u | (static_cast<flx::FlxColor>(c[0]) << 16) |
                                        (static_cast<flx::FlxColor>(c[1]) << 8) |
                                        static_cast<flx::FlxColor>(c[2]);
            addSong(song.name(), static_cast<int>(i), entry.at(1).isNull() ? "" : song.icon(), color);
        }
    }

    const std::string listFile = Paths::getPath("data/freeplaySonglist.txt", flx::AssetType::TEXT);
    for (const std::string& line : CoolUtil::coolTextFile(flx::Assets::parseId(listFile).id)) {
        if (line.empty()) continue;
        const std::vector<std::string> parts = split(line, ':');
        // Missing fields are allowed: "Name" alone gets an empty icon name and colour 0. Songs
        // from the text list count as week 0.
        addSong(parts[0], 0, parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parseColor(parts[2]) : 0);
    }

    bg = flx::make<flx::FlxSprite>();
    bg->loadGraphic(Paths::image("menuDesat"));
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg);

    grpSongs = flx::make<flx::FlxTypedGroup<Alphabet>>();
    add(grpSongs);

    // Rows and icons are added in the order of songs. changeSelection() uses the song index on
    // iconArray directly, so the two must stay equally long and equally ordered.
    for (std::size_t i = 0; i < songs.size(); ++i) {
        auto row = flx::make<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), songs[i].songName, true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpSongs->add(row);

        auto icon = flx::make<HealthIcon>(songs[i].songCharacter);
        icon->sprTracker = row;
        iconArray.push_back(icon);
        add(icon);
    }

    scoreText = flx::make<flx::FlxText>(flx::FlxG::width * 0.7, 5, 0, "", 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, flx::FlxColors::WHITE, flx::FlxTextAlign::RIGHT);

    scoreBG = flx::make<flx::FlxSprite>(scoreText->x - 6, 0);
    // One pixel wide on purpose: positionHighscore() stretches it through scale.x to fit the text.
    scoreBG->makeGraphic(1, 66, 0xFF000000);
    scoreBG->alpha = 0.6;
    add(scoreBG);

    diffText = flx::make<flx::FlxText>(scoreText->x, scoreText->y + 36, 0, "", 24);
    diffText->setFont(scoreText->font());
    add(diffText);
    add(scoreText);

    // A static scripts may write: a value no row has starts from the top.
    if (curSelected < 0 || curSelected >= static_cast<int>(songs.size())) curSelected = 0;
    // Index 1 is also the difficulty startSong() falls back to.
    if (curDifficulty < 0 || curDifficulty >= difficultyCount()) curDifficulty = 1;
    if (!songs.empty()) {
        // The background takes the selected song's colour at once. Setting intendedColor to the
        // same value keeps the changeSelection() call below from starting a colour fade on
        // opening.
        bg->color = songs[static_cast<std::size_t>(curSelected)].color;
        intendedColor = bg->color;
    }

    changeSelection();
    // Not redundant: changeSelection() returns early on an empty list, and the difficulty label
    // still has to be filled and placed.
    changeDiff();

    auto strip = flx::make<flx::FlxSprite>(0, flx::FlxG::height - 26);
    strip->makeGraphic(flx::FlxG::width, 26, 0xFF000000);
    strip->alpha = 0.6;
    add(strip);
    auto help = flx::make<flx::FlxText>(
        strip->x, strip->y + 4, flx::FlxG::width,
        "Press SPACE to listen to this Song / Press RESET to Reset your Score and Accuracy.", 18);
    help->setFormat(Paths::font("vcr.ttf"), 18, flx::FlxColors::WHITE, flx::FlxTextAlign::RIGHT);
    help->scrollFactor.set(0, 0);
    add(help);

    errorText = flx::make<flx::FlxText>(10, flx::FlxG::height - 60, flx::FlxG::width - 20, "", 18);
    errorText->setFormat(Paths::font("vcr.ttf"), 18, 0xFFFF4040, flx::FlxTextAlign::LEFT,
                         flx::FlxTextBorderStyle::OUTLINE, 0xFF000000);
    errorText->scrollFactor.set(0, 0);
    errorText->visible = false;
    add(errorText);

    MusicBeatState::create();
}

// Selecting the same row again rereads its score and rating, which the reset sub-state may have
// changed.
void FreeplayState::closeSubState() {
    changeSelection();
    MusicBeatState::closeSubState();
}

// Moves the selection by change rows; 0 just refreshes everything that depends on it. The scroll
// sound plays in either case.
void FreeplayState::changeSelection(int change) {
    playSound("scrollMenu", 0.4);
    const int count = static_cast<int>(songs.size());
    // Nothing to select: the screen shows its frame and only BACK leads anywhere.
    if (count == 0) return;

    curSelected += change;
    // Passing an end lands on the opposite end row, whatever the step size. With 10 songs, row 8
    // plus 3 gives 11 and so row 0; row 1 minus 3 gives -2 and so row 9.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    const SongMetadata& song = songs[static_cast<std::size_t>(curSelected)];
    if (song.color != intendedColor) {
        // A fade still running is cancelled first, or two tweens would write bg->color at once.
        // The new one starts from the colour currently shown, so there is no jump.
        if (colorTween) colorTween->cancel();
        intendedColor = song.color;
        colorTween = flx::FlxTween::color(bg, 1, bg->color, intendedColor,
                                          {.onComplete = [this](flx::FlxTween*) { colorTween = nullptr; }});
    }

    intendedScore = Highscore::getScore(song.songName, curDifficulty);
    intendedRating = Highscore::getRating(song.songName, curDifficulty);

    for (auto& icon : iconArray) icon->alpha = 0.6;
    iconArray[static_cast<std::size_t>(curSelected)]->alpha = 1;

    int k = 0;
    for (auto& row : grpSongs->members) {
        if (!row) continue;
        // targetY is the row's distance from the selected one: with row 2 selected, rows 0 to 4
        // get -2, -1, 0, 1, 2. The row at 0 is drawn opaque.
        row->targetY = k - curSelected;
        row->setAlpha(row->targetY == 0 ? 1 : 0.6);
        ++k;
    }
    changeDiff();
}

// Steps the difficulty and wraps it at both ends: with three entries, 2 plus 1 gives 0 and 0 minus
// 1 gives 2. A change of 0 rereads the score and redraws the label, which is how changeSelection()
// uses it.
void FreeplayState::changeDiff(int change) {
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = difficultyCount() - 1;
    if (curDifficulty >= difficultyCount()) curDifficulty = 0;

    if (!songs.empty()) {
        const std::string& name = songs[static_cast<std::size_t>(curSelected)].songName;
        intendedScore = Highscore::getScore(name, curDifficulty);
        intendedRating = Highscore::getRating(name, curDifficulty);
    }
    // Stored before the label is built, because difficultyString() is called without being told
    // the difficulty.
    PlayState::storyDifficulty = curDifficulty;

    diffText->color = curDifficulty == 3 ? 0xFFFF0000 : 0xFFFFFFFF;
    diffText->setText("< " + CoolUtil::difficultyString() + " >");
    // The label's width may have changed with its text, so it is centred again.
    positionHighscore();
}

// Fits the dark box to the score text at the right edge. With a screen width of 1280 and a text
// 400 wide, the text starts at 874, the box is scaled to 412 and placed at 1074. A sprite scales
// about its centre, so the box covers roughly 868 to 1280, and the difficulty label is centred on
// the same point.
void FreeplayState::positionHighscore() {
    const double W = flx::FlxG::width;
    scoreText->x = W - scoreText->width - 6;
    scoreBG->scale.x = W - scoreText->x + 6;
    scoreBG->x = W - scoreBG->scale.x / 2;
    diffText->x = std::trunc(scoreBG->x + scoreBG->width / 2);
    diffText->x -= diffText->width / 2;
}

void FreeplayState::update(double elapsed) {
    // Fades the music in by 0.5 per second up to about 0.7, so from silence it takes some 1.4 s.
    if (flx::FlxG::sound && flx::FlxG::sound->music && flx::FlxG::sound->music->volume() < 0.7)
        flx::FlxG::sound->music->setVolume(flx::FlxG::sound->music->volume() + 0.5 * flx::FlxG::elapsed);

    // Covers a share of the remaining gap each frame. At 60 frames per second the share is about
    // 0.4, so a climb from 0 to 1000 passes roughly 400 and then 640. The clamp to 1 stops a long
    // frame from overshooting.
    lerpScore = static_cast<int>(
        std::floor(lerpScore + CoolUtil::boundTo(elapsed * 24, 0, 1) * (intendedScore - lerpScore)));
    lerpRating = lerpRating + CoolUtil::boundTo(elapsed * 12, 0, 1) * (intendedRating - lerpRating);
    // Rounding down would stall a rising score once its step falls below 1, so the last 10 points
    // are jumped. The rating only approaches its target and needs the same kind of snap.
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;

    // The rating is a fraction shown as a whole percentage, rounded down: 0.987 appears as 98%.
    scoreText->setText("PERSONAL BEST: " + std::to_string(lerpScore) + " (" +
                       std::to_string(static_cast<int>(std::floor(lerpRating * 100))) + "%)");
    positionHighscore();

    Controls* c = controls();
    if (c) {
        const bool upP = c->get_UI_UP_P();
        const bool downP = c->get_UI_DOWN_P();
        const bool accepted = c->get_ACCEPT();
        const bool space = flx::FlxG::keys && flx::FlxG::keys->justPressed(flx::FlxKey::SPACE);
        // Holding SHIFT moves three rows per press.
        const int shiftMult = flx::FlxG::keys && flx::FlxG::keys->pressed(flx::FlxKey::SHIFT) ? 3 : 1;

        if (upP) changeSelection(-shiftMult);
        if (downP) changeSelection(shiftMult);
        if (c->get_UI_LEFT_P()) changeDiff(-1);
        if (c->get_UI_RIGHT_P()) changeDiff(1);

        if (c->get_BACK()) {
            // The fade's callback captures this state, so it is cancelled before the state is
            // replaced; startSong() does the same.
            if (colorTween) colorTween->cancel();
            playSound("cancelMenu", 1);
            MusicBeatState::switchState(flx::make<MainMenuState>());
        }

        if (songs.empty()) {
            // Nothing to preview, start or reset.
        } else if (space) {
            // SPACE is also an accept key: on the row already previewed it does nothing.
            if (instPlaying != curSelected) preview();
        } else if (accepted) {
            startSong();
        } else if (c->get_RESET()) {
            const SongMetadata& song = songs[static_cast<std::size_t>(curSelected)];
            // Gets the song and difficulty as they are now; closeSubState() refreshes the display
            // afterwards.
            openSubState(flx::make<ResetScoreSubState>(song.songName, curDifficulty, song.songCharacter));
            playSound("scrollMenu", 1);
        }
    }

    MusicBeatState::update(elapsed);
}

// Before create() has made errorText, the message reaches only the trace output.
void FreeplayState::showError(const std::string& message) {
    FLX_TRACE(message);
    playSound("cancelMenu", 1);
    if (errorText) {
        errorText->setText(message);
        errorText->visible = true;
    }
}

// Plays the selected song's instrumental as the menu music with its voices on top. The old voices
// are stopped before loading, so two sets never overlap. instPlaying is set last, after the load
// succeeded, so a row whose chart failed can be tried again with SPACE.
void FreeplayState::preview() {
    destroyFreeplayVocals();
    const std::string songLower = flx::toLowerAscii(songs[static_cast<std::size_t>(curSelected)].songName);
    ChartSong chart;
    try {
        // The selected difficulty's chart may be missing: preview the Normal one then.
        const std::string folder = Paths::formatToSongPath(songLower);
        chart = Song::loadFromJson(chartFor(folder, curDifficulty), songLower);
    } catch (const std::exception& e) {
        showError(std::string("Could not load the chart: ") + e.what());
        return;
    }
    PlayState::SONG = chart;
    const std::string songId = chart.get("song").asString();
    if (flx::FlxG::sound) {
        // A song without voices still gets an empty sound object, so the calls on vocals below
        // need no separate case.
        vocals = chart.get("needsVoices").asBool() ? flx::FlxG::sound->load(Paths::voices(songId))
                                                   : flx::FlxG::sound->load();
        flx::FlxG::sound->playMusic(Paths::inst(songId), 0.7);
        // persist keeps a sound alive across state switches, so the voices end through
        // destroyFreeplayVocals() and not with the menu.
        vocals->persist = true;
        vocals->setLooped(true);
        vocals->setVolume(0.7);
        vocals->play();
    }
    instPlaying = curSelected;
}

// Loads the chart first and writes to PlayState only after that worked, so an exception leaves its
// song, mode and week as they were.
void FreeplayState::startSong() {
    const std::string folder = Paths::formatToSongPath(songs[static_cast<std::size_t>(curSelected)].songName);
    ChartSong chart;
    std::string chartName;
    try {
        bool fellBack = false;
        chartName = chartFor(folder, curDifficulty, &fellBack);
        if (fellBack) {
            // The Normal chart is about to be played, so the difficulty follows it; otherwise
            // storyDifficulty below would name one that was not loaded. preview() leaves the
            // selection alone in the same case.
            curDifficulty = 1;
            FLX_TRACE("Couldnt find file");
        }
        FLX_TRACE(chartName);
        chart = Song::loadFromJson(chartName, folder);
    } catch (const std::exception& e) {
        showError(std::string("Could not load the chart: ") + e.what());
        return;
    }
    PlayState::SONG = chart;
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = songs[static_cast<std::size_t>(curSelected)].week;
    FLX_TRACE("CURRENT WEEK: " << WeekData::getWeekFileName().value_or("null"));
    if (colorTween) colorTween->cancel();
    MusicBeatState::switchState(LoadingState::getNextState(flx::make<PlayState>(), false));
    if (flx::FlxG::sound && flx::FlxG::sound->music) flx::FlxG::sound->music->setVolume(0);
    destroyFreeplayVocals();
}

// Does nothing more than clear the reference when no voices exist, so it can be called repeatedly
// and from other states.
void FreeplayState::destroyFreeplayVocals() {
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    vocals = nullptr;
}

// Publishes members by name to the registry. The {0} gives change its default there too, and
// create() checks the range of both writable statics before using them as indices.
FLX_CLASS(FreeplayState, MusicBeatState) {
    field("grpSongs", &FreeplayState::grpSongs);
    field("iconArray", &FreeplayState::iconArray);
    field("bg", &FreeplayState::bg);
    field("scoreBG", &FreeplayState::scoreBG);
    field("scoreText", &FreeplayState::scoreText);
    field("diffText", &FreeplayState::diffText);
    field("lerpScore", &FreeplayState::lerpScore);
    field("lerpRating", &FreeplayState::lerpRating);
    field("intendedScore", &FreeplayState::intendedScore);
    field("intendedRating", &FreeplayState::intendedRating);
    field("intendedColor", &FreeplayState::intendedColor);
    field("colorTween", &FreeplayState::colorTween);
    field("instPlaying", &FreeplayState::instPlaying);
    method("addSong", &FreeplayState::addSong);
    method("changeSelection", &FreeplayState::changeSelection, {0});
    method("changeDiff", &FreeplayState::changeDiff, {0});
    method("positionHighscore", &FreeplayState::positionHighscore);
    staticField("curSelected", &FreeplayState::curSelected);
    staticField("curDifficulty", &FreeplayState::curDifficulty);
    staticField("vocals", &FreeplayState::vocals);
    scriptWritable({"curSelected", "curDifficulty"});
    staticMethod("destroyFreeplayVocals", &FreeplayState::destroyFreeplayVocals);
    constructor<>();
}
