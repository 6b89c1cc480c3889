#pragma once
// A headless game for the two dialogue editors: the content pack's portraits,
// speech bubble, bitmap font and menu font copied into the test's own folder
// (pictures under mods/, which needs no registered library), file dialogs
// answered by the test, and trace lines captured.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Json.hpp"
#include "core/Trace.hpp"
#include "input/FlxMouse.hpp"
#include "source/menus/MenuStatesFixture.hpp"
#include "ui/FileDialog.hpp"
#include "ui/FileDialogFake.hpp"
#include "ui/FlxUI.hpp"

namespace dialogueeditors {

namespace fs = std::filesystem;

inline std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

class DialogueEditorsFixture : public MenuStatesFixture {
protected:
    std::shared_ptr<flx::FileDialogFake> dialogs;
    const fs::path pack = fs::path(QUORVEL_BINARY_DIR) / "assets";

    void SetUp() override {
        MenuStatesFixture::SetUp();
        const auto copy = [&](const fs::path& from, const std::string& to) {
            fs::create_directories((root / to).parent_path());
            fs::copy_file(from, root / to, fs::copy_options::overwrite_existing);
        };
        for (const auto& e : fs::directory_iterator(pack / "images/dialogue")) {
            const std::string name = e.path().filename().string();
            copy(e.path(),
                 (e.path().extension() == ".json" ? "assets/images/dialogue/" : "mods/images/dialogue/") +
                     name);
        }
        for (const char* f : {"speech_bubble.png", "speech_bubble.xml", "alphabet.png", "alphabet.xml"})
            copy(pack / "images" / f, std::string("mods/images/") + f);
        copy(pack / "fonts/vcr.ttf", "assets/fonts/vcr.ttf");
        dialogs = flx::FileDialogFake::install();
        traces().clear();
        flx::setTraceSink([](const std::string& line) { traces().push_back(line); });
    }
    void TearDown() override {
        game.reset();
        flx::setTraceSink(nullptr);
        flx::FileDialog::setDriver(nullptr);
        flx::FlxUI::forceFocus(false, flx::FlxUI::focus());
        MenuStatesFixture::TearDown();
    }

    static bool traced(const std::string& text) {
        for (const auto& l : traces())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Two records with the same members in the same order and the same values.
    static std::string compact(const flx::Dynamic& v) { return flx::Json::stringify(v); }

    // Answers the open dialog that `open` starts with that file, then runs
    // the frame that delivers the answer.
    template <class F>
    void loadThrough(F open, const fs::path& file) {
        dialogs->willAnswer(flx::FileDialogAnswer::chosen(fs::absolute(file).string()));
        open();
        step(2);
    }
    // Saves through the dialog into that file; returns what was proposed.
    template <class F>
    std::string saveThrough(F save, const fs::path& file) {
        const std::size_t before = dialogs->requests.size();
        dialogs->willAnswer(flx::FileDialogAnswer::chosen(fs::absolute(file).string()));
        save();
        step(2);
        return dialogs->requests.size() > before ? dialogs->requests.back()->proposedName : std::string();
    }
    // A key held down for one frame with others (e.g. SHIFT), then released.
    void pressWith(std::initializer_list<int> keys) { press(keys); }
};

}  // namespace dialogueeditors
