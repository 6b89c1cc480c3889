// Opens the real save dialog through FileReference and frames until it
// answers, as the game's loop would. Prints the event and exits 0 only for
// "complete".
//   e2e_save_dialog <text> <proposed name>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ui/FileReference.hpp"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string heard, reason;
    auto file = flx::make<flx::FileReference>();
    for (const char* type : {"complete", "cancel", "ioError"})
        file->addEventListener(type, [&](const flx::FileReference::Event& e) {
            heard = e.type;
            reason = e.text;
        });
    file->save(argv[1], argv[2]);
    std::printf("dialog open\n");
    std::fflush(stdout);
    for (int i = 0; i < 60 * 60 && heard.empty(); ++i) {  // a minute of frames
        flx::FileDialog::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    std::printf("%s %s %s\n", heard.empty() ? "no answer" : heard.c_str(), reason.c_str(),
                file->path.c_str());
    return heard == "complete" ? 0 : 1;
}
