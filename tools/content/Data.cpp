// Data files written by hand in content/ (weeks, text lists, dialogue) are
// copied as they are; the character and stage lists are made from what the
// pack holds.
#include <algorithm>
#include <filesystem>

#include "Jobs.hpp"

namespace fs = std::filesystem;

namespace content {

// Both jobs are built from directory listings taken here, at registration, and hold them by value
// because they run after this function has returned. Paths found under contentDir are later read
// under the context's sourceRoot(), so the two must name the same tree.
void addDataJobs(std::vector<Job>& jobs, const std::string& contentDir) {
    std::vector<std::string> files;
    for (const char* dir : {"data", "weeks", "images"}) {
        std::error_code ec;
        // A folder that doesn't exist is skipped; without this test the recursive iterator would
        // throw on it.
        if (!fs::is_directory(contentDir + "/" + dir, ec)) continue;
        for (const auto& e : fs::recursive_directory_iterator(contentDir + "/" + dir))
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), contentDir).string());
    }
    // Directory iteration has no fixed order, so sorting keeps the job's list and its writes the
    // same from run to run.
    std::sort(files.begin(), files.end());
    jobs.push_back({"data", files, [files](JobContext& ctx) {
                        for (const std::string& f : files) {
                            // For a path with no dot, npos + 1 wraps to 0, so the whole path
                            // counts as the extension and the file goes out as TEXT.
                            std::string ext = f.substr(f.find_last_of('.') + 1);
                            std::string type = (ext == "png") ? "IMAGE" : (ext == "ogg" ? "SOUND" : "TEXT");
                            ctx.write("default", f, readFileBytes(ctx.sourceRoot() + "/" + f), type);
                        }
                    }});
    std::vector<std::string> chars = listFiles(contentDir + "/characters", ".txt");
    std::vector<std::string> stages = listFiles(contentDir + "/stages", ".txt");
    jobs.push_back({"lists", {}, [chars, stages](JobContext& ctx) {
                        // The editors offer these; the player, opponent and spectator of the first song come
                        // first.
                        std::vector<std::string> order = {"bf", "dad", "gf"};
                        for (const auto& c : chars) {
                            std::string id = c.substr(0, c.size() - 4);
                            // The three leading names stay even without a file, and this check
                            // stops them appearing twice: bf.txt, dad.txt and pico.txt give bf,
                            // dad, gf, pico.
                            if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
                        }
                        std::string text;
                        for (const auto& id : order) text += id + "\n";
                        ctx.writeText("default", "data/characterList.txt", text);
                        std::vector<std::string> st = {"stage"};
                        for (const auto& s : stages) {
                            std::string id = s.substr(0, s.size() - 4);
                            if (id != "stage") st.push_back(id);
                        }
                        text.clear();
                        for (const auto& id : st) text += id + "\n";
                        ctx.writeText("default", "data/stageList.txt", text);
                    }});
}

}  // namespace content
