#pragma once
// Small helpers shared by the whole game.
#include <string>
#include <vector>

#include "core/Dynamic.hpp"

struct CoolUtil {
    // Rows of [display name, chart suffix], indexed by difficulty. Hell plays
    // (and scores as) the Hard chart.
    static flx::Dynamic difficultyStuff;

    // Display name of PlayState.storyDifficulty, upper-cased.
    static std::string difficultyString();
    // min below min, else max above max, else value (the lower bound wins).
    static double boundTo(double value, double min, double max);
    // The lines of a text file on disk, each trimmed; empty when missing.
    static std::vector<std::string> coolTextFile(const std::string& path);
    // min, min + 1, ..., max - 1.
    static std::vector<int> numberArray(int max, int min = 0);
    // Loads a packaged sound into the cache so its first play does not stall.
    static void precacheSound(const std::string& sound, const std::string& library = "");
    // Opens a web address in the browser, adding "http://" when it has no scheme.
    static void browserLoad(const std::string& site);
    // The address browserLoad opens.
    static std::string browserAddress(const std::string& site);
};
