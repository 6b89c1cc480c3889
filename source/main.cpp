// Process entry: runs the application; an error that escapes is shown in a
// box titled "Error" and the process ends with -1.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "core/ApplicationMain.hpp"
#include "platform/Desktop.hpp"

// Ask hybrid-graphics drivers for the more powerful chip.
extern "C" {
__attribute__((visibility("default"))) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    try {
        // The content (assets, manifests, mods) sits beside the binary, whatever
        // folder the game is started from; saves live in the user's data folder.
        if (const std::string base = flx::basePath(); !base.empty()) std::filesystem::current_path(base);
        return ApplicationMain::main(argc, argv);
    } catch (const std::exception& e) {
        const std::string text = e.what();
        flx::showMessageBox("Error", text.empty() ? "null" : text);
    } catch (...) {
        flx::showMessageBox("Error", "null");
    }
    return -1;
}
