// Process entry: runs the application; an error that escapes is shown in a
// box titled "Error" and the process ends with -1.
#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "core/ApplicationMain.hpp"

// Ask hybrid-graphics drivers for the more powerful chip.
extern "C" {
__attribute__((visibility("default"))) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    try {
        return ApplicationMain::main(argc, argv);
    } catch (const std::exception& e) {
        const std::string text = e.what();
        flx::showMessageBox("Error", text.empty() ? "null" : text);
    } catch (...) {
        flx::showMessageBox("Error", "null");
    }
    return -1;
}
