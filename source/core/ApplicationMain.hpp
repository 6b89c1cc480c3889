#pragma once
// The application start: metadata, window and context attributes, the
// preloading of the four libraries, then Main.
#include <map>
#include <string>

#include "core/Dynamic.hpp"
#include "platform/MessageBox.hpp"
#include "platform/WindowAttributes.hpp"

struct ApplicationMain {
    static std::map<std::string, std::string> meta;

    // Runs the game until its window closes; the loop's exit code.
    static int main(int argc, char** argv);
    // config: an optional record; its "rootPath" names the folder of the manifests.
    static int create(int argc, char** argv, const flx::Dynamic& config = {});
    // The fixed window attributes with the command line's "--window-" overrides.
    static flx::WindowAttributes windowAttributes(int argc, char** argv);
};
