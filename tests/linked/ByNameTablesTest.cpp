// This program is linked exactly as the game is (the game library whole, no
// test code of its own classes), so a class table that the game's link would
// drop is missing here too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/Registry.hpp"

namespace {

// The names the sources register: FLX_CLASS(T, Base), FLX_VALUE_TYPE(T),
// FLX_STATICS(T) and FLX_CLASS_AS(Id, "Name", ...), each at a line's start.
std::set<std::string> registeredInSources() {
    static const std::regex plain(R"(^\s*FLX_(?:CLASS|VALUE_TYPE|STATICS)\((\w+))");
    static const std::regex named(R"(^\s*FLX_CLASS_AS\(\s*\w+\s*,\s*"([^"]+)\")");
    std::set<std::string> names;
    for (const char* root : {"engine", "source"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(QUORVEL_SOURCE_DIR) / root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, plain) || std::regex_search(line, m, named))
                    names.insert(m[1]);
        }
    }
    return names;
}

}  // namespace

TEST(ByNameTables, EveryClassRegisteredInTheSourcesAnswersByName) {
    const std::set<std::string> names = registeredInSources();
    ASSERT_GT(names.size(), 50u) << "the sources were not found under " << QUORVEL_SOURCE_DIR;
    std::ostringstream missing;
    for (const std::string& name : names)
        if (!flx::Registry::find(name)) missing << ' ' << name;
    EXPECT_EQ(missing.str(), "") << "classes without a table in the linked game:";
}

TEST(ByNameTables, StatesMadeByNameCanBeCreated) {
    // Screens lead to the ones above them by class name; each must be creatable.
    for (const char* name :
         {"TitleState", "MainMenuState", "StoryMenuState", "FreeplayState", "MasterEditorMenu"}) {
        const flx::ClassInfo* info = flx::Registry::find(name);
        ASSERT_TRUE(info) << name;
        EXPECT_TRUE(info->factory) << name;
    }
}
