/*
 * Turns a key code into a short label: a fixed table is asked first, then the framework's own key
 * name with its capitals adjusted.
 */
#include "core/InputFormatter.hpp"

#include <cctype>
#include <unordered_map>

#include "input/FlxKey.hpp"

std::string InputFormatter::getKeyName(int key) {
    static const std::unordered_map<int, const char*> names = {
        {-1, "---"},    {8, "BckSpc"}, {17, "Ctrl"},     {18, "Alt"}, {20, "Caps"}, {33, "PgUp"},
        {34, "PgDown"}, {48, "0"},     {49, "1"},        {50, "2"},   {51, "3"},    {52, "4"},
        {53, "5"},      {54, "6"},     {55, "7"},        {56, "8"},   {57, "9"},    {96, "#0"},
        {97, "#1"},     {98, "#2"},    {99, "#3"},       {100, "#4"}, {101, "#5"},  {102, "#6"},
        {103, "#7"},    {104, "#8"},   {105, "#9"},      {106, "#*"}, {107, "#+"},  {109, "#-"},
        {110, "#."},    {186, ";"},    {188, ","},       {190, "."},  {192, "`"},   {219, "["},
        {221, "]"},     {222, "'"},    {301, "PrtScrn"},
    };
    // The table has to come first, since its short forms replace the framework's names.
    if (auto it = names.find(key); it != names.end()) return it->second;
    std::string name = flx::FlxKey::toString(key);
    // A code without a name shows the same dashes as -1 does in the table.
    if (name.empty()) return "---";
    // First letter upper, the rest lower: "ENTER" is shown as "Enter".
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(name[i]))
                                           : std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}
