#pragma once
// Free play: every song of the weeks registered for free play, then the lines
// of data/freeplaySonglist.txt ("name:icon:colour"); pick one and a
// difficulty, see its best score and rating, preview it (SPACE), reset its
// score (RESET) or play it outside story mode.
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.hpp"
#include "display/FlxText.hpp"
#include "objects/Alphabet.hpp"
#include "objects/HealthIcon.hpp"
#include "sound/FlxSound.hpp"
#include "tween/FlxTween.hpp"

// One row of the list.
struct SongMetadata {
    std::string songName;
    int week = 0;
    std::string songCharacter;
    flx::FlxColor color = 0xFF9271FD;

    SongMetadata(std::string song = "", int week = 0, std::string songCharacter = "",
                 flx::FlxColor color = 0xFF9271FD)
        : songName(std::move(song)), week(week), songCharacter(std::move(songCharacter)), color(color) {}
};

class FreeplayState : public MusicBeatState {
public:
    std::vector<SongMetadata> songs;
    flx::Ref<flx::FlxTypedGroup<Alphabet>> grpSongs;
    std::vector<flx::Ref<HealthIcon>> iconArray;
    flx::Ref<flx::FlxSprite> bg;
    flx::Ref<flx::FlxSprite> scoreBG;
    flx::Ref<flx::FlxText> scoreText;
    flx::Ref<flx::FlxText> diffText;
    int lerpScore = 0;
    double lerpRating = 0;
    int intendedScore = 0;
    double intendedRating = 0;
    flx::FlxColor intendedColor = 0;
    flx::Ref<flx::FlxTween> colorTween;
    int instPlaying = -1;
    // Says why a chosen song could not be loaded; the menu stays usable.
    flx::Ref<flx::FlxText> errorText;

    static int curSelected;
    static int curDifficulty;
    static flx::Ref<flx::FlxSound> vocals;

    FreeplayState();

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;

    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter,
                 flx::FlxColor color);
    void changeSelection(int change = 0);
    void changeDiff(int change = 0);
    void positionHighscore();

    // The chart name to play a song at a difficulty: its own chart when it
    // exists (mods/ or packaged), else the Normal chart (no suffix).
    static std::string chartFor(const std::string& folder, int difficulty, bool* fellBack = nullptr);
    static bool chartExists(const std::string& folder, const std::string& chart);
    // A text-list line's colour: decimal or 0x hexadecimal ARGB; 0 when unreadable.
    static flx::FlxColor parseColor(const std::string& text);

    static void destroyFreeplayVocals();

private:
    void preview();
    void startSong();
    void showError(const std::string& message);
};
