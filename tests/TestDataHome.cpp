// Test programs never touch the player's own save folder: run by hand, with
// no XDG_DATA_HOME set (ctest sets one inside the build tree), they write
// under a temporary folder of their own that goes away when they end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct OwnDataHome {
    std::filesystem::path dir;
    OwnDataHome() {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && xdg[0] == '/') return;
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec) / ("quorvel-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir, ec);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~OwnDataHome() {
        if (dir.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const OwnDataHome ownDataHome;

}  // namespace
