/*
 * Asks for confirmation and then erases a stored score, either of one song or of a whole week, the
 * mode being set by whether week is negative. The constructor builds the question invisible, and
 * update() fades it in while reading the keys. Left or right flips onYes and calls updateOptions()
 * to restyle the two answers; accept acts on onYes, and both accept and back close the dialog.
 */
#include "menus/ResetScoreSubState.hpp"

#include "chart/WeekData.hpp"
#include "core/CoolUtil.hpp"
#include "core/FlxG.hpp"
#include "core/Highscore.hpp"
#include "core/Paths.hpp"
#include "core/Registry.hpp"
#include "sound/SoundFrontEnd.hpp"

namespace {

void playSound(const std::string& key, double volume = 1) {
    if (flx::FlxG::sound) flx::FlxG::sound->play(Paths::sound(key), volume);
}

bool weekMode(int week) {
    return week >= 0;
}

// The week's file name, or nothing when the index is outside the list.
std::optional<std::string> weekFileName(int week) {
    if (week < 0 || week >= static_cast<int>(WeekData::weeksList.size())) return std::nullopt;
    return WeekData::weeksList[static_cast<std::size_t>(week)];
}

void setAlphabetScale(Alphabet& text, double s) {
    text.scale.set(s, s);
    // The glyphs are sprites of their own, so the scale is set on each of them as well as on the
    // group.
    text.forEach([s](const flx::Ref<AlphaCharacter>& glyph) { glyph->scale.set(s, s); });
}

}  // namespace

ResetScoreSubState::ResetScoreSubState(const std::string& song_, int difficulty_,
                                       const std::string& character, int week_)
    : song(song_), difficulty(difficulty_), week(week_) {
    std::string name = song;
    if (weekMode(week)) {
        // The song title does not apply to a week. If the index or the loaded week is not found,
        // the name stays empty and the line shows only the difficulty.
        name.clear();
        if (auto file = weekFileName(week)) {
            auto it = WeekData::weeksLoaded.find(*file);
            if (it != WeekData::weeksLoaded.end()) name = it->second.get("weekName").asString();
        }
    }
    name += " (" + CoolUtil::difficultyStuff.at(difficulty).at(0).asString() + ")?";

    bg = flx::make<flx::FlxSprite>();
    bg->makeGraphic(flx::FlxG::width, flx::FlxG::height, 0xFF000000);
    bg->alpha = 0;
    bg->scrollFactor.set(0, 0);
    add(bg);

    // The length counts the difficulty and the four extra characters too. A 10-letter song with a
    // 4-letter difficulty is 10 + 4 + 4 = 18 and stays full size; one more letter shrinks the line
    // to 0.8.
    const double factor = name.size() > 18 ? 0.8 : 1;

    auto first = flx::make<Alphabet>(0, 180, "Reset the score of", true);
    first->screenCenter(flx::FlxAxes::X);
    first->setAlpha(0);
    alphabetArray.push_back(first);
    add(first);

    auto second = flx::make<Alphabet>(0, first->y + 90, name, true, false, 0.05, factor);
    second->screenCenter(flx::FlxAxes::X);
    if (!weekMode(week)) second->setX(second->x + 60 * factor);
    second->setAlpha(0);
    alphabetArray.push_back(second);
    add(second);

    if (!weekMode(week)) {
        icon = flx::make<HealthIcon>(character);
        icon->setGraphicSize(static_cast<int>(icon->width * factor));
        icon->updateHitbox();
        icon->setPosition(second->x - icon->width + 10 * factor, second->y - 30);
        icon->alpha = 0;
        add(icon);
    }

    yesText = flx::make<Alphabet>(0, second->y + 150, "Yes", true);
    yesText->screenCenter(flx::FlxAxes::X);
    yesText->setX(yesText->x - 200);
    add(yesText);
    noText = flx::make<Alphabet>(0, second->y + 150, "No", true);
    noText->screenCenter(flx::FlxAxes::X);
    noText->setX(noText->x + 200);
    add(noText);

    updateOptions();
}

void ResetScoreSubState::update(double elapsed) {
    bg->alpha = bg->alpha + elapsed * 1.5;
    if (bg->alpha > 0.6) bg->alpha = 0.6;
    // At 2.5 a second the lines reach full alpha in 0.4 seconds, the same time the backdrop takes
    // to reach 0.6 at 1.5 a second.
    for (auto& line : alphabetArray) line->setAlpha(line->alpha + elapsed * 2.5);
    if (!weekMode(week) && icon) icon->alpha = icon->alpha + elapsed * 2.5;

    Controls* c = controls();
    if (c && (c->get_UI_LEFT_P() || c->get_UI_RIGHT_P())) {
        playSound("scrollMenu", 1);
        onYes = !onYes;
        updateOptions();
    }
    if (c && c->get_BACK()) {
        playSound("cancelMenu", 1);
        close();
    } else if (c && c->get_ACCEPT()) {
        if (onYes) {
            if (!weekMode(week)) {
                Highscore::resetSong(song, difficulty);
            } else if (auto file = weekFileName(week)) {
                // Reached only if the index is in the list; otherwise nothing is erased, yet the
                // dialog still closes.
                Highscore::resetWeek(*file, difficulty);
            }
        }
        playSound("cancelMenu", 1);
        close();
    }
    MusicBeatSubstate::update(elapsed);
}

void ResetScoreSubState::updateOptions() {
    static const double scales[] = {0.75, 1};
    static const double alphas[] = {0.6, 1.25};
    // Yes takes entry i and No takes 1 - i, so they are opposite. With onYes false, i is 0: Yes
    // gets alpha 0.6 and scale 0.75, No gets 1.25 and 1.
    const int i = onYes ? 1 : 0;
    yesText->setAlpha(alphas[i]);
    setAlphabetScale(*yesText, scales[i]);
    noText->setAlpha(alphas[1 - i]);
    setAlphabetScale(*noText, scales[1 - i]);
    if (!weekMode(week) && icon) {
        if (icon->animation.curAnim)
            icon->animation.curAnim->curFrame = i;
        else
            icon->animation.setFrameIndex(i);
    }
}

FLX_CLASS(ResetScoreSubState, MusicBeatSubstate) {
    field("bg", &ResetScoreSubState::bg);
    field("alphabetArray", &ResetScoreSubState::alphabetArray);
    field("icon", &ResetScoreSubState::icon);
    field("onYes", &ResetScoreSubState::onYes);
    field("yesText", &ResetScoreSubState::yesText);
    field("noText", &ResetScoreSubState::noText);
    field("song", &ResetScoreSubState::song);
    field("difficulty", &ResetScoreSubState::difficulty);
    field("week", &ResetScoreSubState::week);
    method("updateOptions", &ResetScoreSubState::updateOptions);
    // The default of -1 means that leaving out the week selects song mode.
    constructor<std::string, int, std::string, int>({flx::Dynamic(-1)});
}
