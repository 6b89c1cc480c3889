// Builds the default content pack: quorvel_content <content dir> <output dir> <stamp file> [jobs]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Jobs.hpp"

namespace fs = std::filesystem;
using namespace content;

namespace {

std::string jsonString(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o + "\"";
}

// Every character other than a letter, digit, '-' or '_' becomes '_', so a job name can't add
// directories to the path: "song:my tune" gives content-cache/song_my_tune.txt.
std::string cachePath(const std::string& out, const std::string& name) {
    std::string n;
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (char c : name) n += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out + "/content-cache/" + n + ".txt";
}

// True only if the first line equals the hash and every listed output still exists under out. A
// missing cache file, a malformed line or a deleted output gives false, which makes the job run
// again. By then outs may already hold some entries, so the caller has to clear it.
bool loadCache(const std::string& file, const std::string& hash, const std::string& out,
               std::vector<Output>& outs) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != hash) return false;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        Output o;
        if (!std::getline(ls, o.library, '\t') || !std::getline(ls, o.path, '\t') ||
            !std::getline(ls, o.type))
            return false;
        if (!fs::exists(out + "/" + o.path)) return false;
        outs.push_back(o);
    }
    return true;
}

// Reads the paths whatever hash the file carries, since the caller wants the list from an outdated
// cache. A missing file gives an empty list.
std::vector<std::string> previousOutputs(const std::string& file) {
    std::vector<std::string> paths;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        // The path lies between the first and last tab. For "songs\ta/b.ogg\tsound", a is 5 and b
        // is 13, so the 7 characters from index 6 are taken. A line with fewer than two tabs is
        // skipped.
        auto a = line.find('\t'), b = line.rfind('\t');
        if (a != std::string::npos && b > a) paths.push_back(line.substr(a + 1, b - a - 1));
    }
    return paths;
}

// The layout must stay in step with loadCache and previousOutputs: the hash line, then library,
// path and type separated by tabs.
void saveCache(const std::string& file, const std::string& hash, const std::vector<Output>& outs) {
    std::string text = hash + "\n";
    for (const Output& o : outs) text += o.library + "\t" + o.path + "\t" + o.type + "\n";
    writeFileIfChanged(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(
            stderr,
            "usage: %s <content dir> <output dir> <stamp file> [job-name prefixes, comma-separated]\n",
            argv[0]);
        return 2;
    }
    const std::string src = fs::absolute(argv[1]).string(), out = fs::absolute(argv[2]).string();
    std::vector<Job> jobs;
    try {
        addFontJobs(jobs);
        addNoteJobs(jobs);
        addUiJobs(jobs);
        addEditorUiJobs(jobs);
        addSoundJobs(jobs);
        addCharacterJobs(jobs, src);
        addStageJobs(jobs, src);
        addSongJobs(jobs, src);
        addDataJobs(jobs, src);
        addDialogueJobs(jobs, src);
        addVideoJobs(jobs, src);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content: %s\n", e.what());
        return 1;
    }
    if (argc == 5) {
        // Only the named jobs (used to check that a second run makes the same bytes).
        std::vector<std::string> wanted;
        std::stringstream ss(argv[4]);
        for (std::string w; std::getline(ss, w, ',');) wanted.push_back(w);
        // A job stays if its name starts with at least one of the prefixes; rfind with position 0
        // only tests the start of the name.
        std::erase_if(jobs, [&](const Job& j) {
            return std::none_of(wanted.begin(), wanted.end(),
                                [&](const std::string& w) { return j.name.rfind(w, 0) == 0; });
        });
    }
    // The generator itself is an input of every job: a new generator redoes everything.
    std::uint64_t toolHash = 0;
    {
        auto self = readFileBytes("/proc/self/exe");
        toolHash = fnv1a(self.data(), self.size());
    }
    // Heavier jobs are handed out first, so a long one is less likely to start last and keep a
    // single thread busy. Equal weights keep the order in which they were added.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.weight > b.weight; });
    // These vectors are sized before the threads start and each worker writes only to the slots of
    // jobs it claimed, so they need no lock.
    std::vector<std::vector<Output>> results(jobs.size());
    std::vector<std::string> errors(jobs.size());
    std::vector<std::vector<std::string>> stale(jobs.size());  // what re-run jobs made last time
    std::atomic<size_t> next{0};
    std::atomic<int> done{0}, skipped{0};
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker. It sits in the loop
        // condition, so the continue below also moves on to a new job.
        for (size_t i; (i = next++) < jobs.size();) {
            const Job& job = jobs[i];
            try {
                // The key chains the tool hash, the job name, then each source's path and bytes,
                // so a change in any of them makes the job run again.
                std::uint64_t h = fnv1a(job.name.data(), job.name.size(), toolHash);
                for (const std::string& s : job.sources) {
                    auto bytes = readFileBytes(s.empty() || s[0] == '/' ? s : src + "/" + s);
                    h = fnv1a(s.data(), s.size(), h);
                    h = fnv1a(bytes.data(), bytes.size(), h);
                }
                char hex[32];
                std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
                std::string cache = cachePath(out, job.name);
                if (loadCache(cache, hex, out, results[i])) {
                    ++skipped;
                    continue;
                }
                results[i].clear();
                JobContext ctx(out, src);
                job.run(ctx);
                results[i] = ctx.outputs;
                // Must come before saveCache, which replaces the old list.
                stale[i] = previousOutputs(cache);
                // Saved only after run has returned, so a job that throws does not record its new
                // hash.
                saveCache(cache, hex, results[i]);
                ++done;
            } catch (const std::exception& e) {
                // An exception leaving a thread function would terminate the process, so its text
                // is kept and reported after the join.
                errors[i] = e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // thread, and 12 cores give 8.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    bool failed = false;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!errors[i].empty()) {
            std::fprintf(stderr, "content: %s: %s\n", jobs[i].name.c_str(), errors[i].c_str());
            failed = true;
        }
    if (failed) return 1;

    // Files a re-run job made last time and no job makes now would linger unlisted: remove them.
    std::set<std::string> current;
    // Gathered from skipped and re-run jobs alike, so a file that moved from one job to another is
    // kept.
    for (const auto& r : results)
        for (const Output& o : r) current.insert(o.path);
    for (const auto& paths : stale)
        for (const std::string& p : paths)
            if (!current.count(p)) fs::remove(out + "/" + p);

    // Seeding the four names gets each a manifest even with no assets; another library name is
    // added on first use. The maps are sorted, so the manifest order doesn't depend on job order.
    std::map<std::string, std::map<std::string, Output>> libs = {
        {"default", {}}, {"shared", {}}, {"songs", {}}, {"videos", {}}};
    for (const auto& r : results)
        for (const Output& o : r) {
            // emplace leaves an existing entry alone and returns false in fresh, which exposes a
            // path listed twice in the same library.
            auto [it, fresh] = libs[o.library].emplace(o.path, o);
            if (!fresh) {
                std::fprintf(stderr, "content: %s is made by two jobs\n", o.path.c_str());
                return 1;
            }
        }
    for (const auto& [lib, files] : libs) {
        std::string json =
            "{\n\t\"name\": " + jsonString(lib) + ",\n\t\"rootPath\": \"..\",\n\t\"assets\": [";
        bool first = true;
        for (const auto& [path, o] : files) {
            json += first ? "\n" : ",\n";
            first = false;
            json += "\t\t{\"id\": " + jsonString(o.path) + ", \"path\": " + jsonString(o.path) +
                    ", \"type\": " + jsonString(o.type) + "}";
        }
        // An empty library closes as "[]" on the same line.
        json += files.empty() ? "]\n}\n" : "\n\t]\n}\n";
        writeFileIfChanged(out + "/manifest/" + lib + ".json",
                           std::vector<std::uint8_t>(json.begin(), json.end()));
    }
    std::printf("content: %d jobs made, %d unchanged\n", done.load(), skipped.load());
    // Written last, so the error returns above leave the stamp untouched.
    std::ofstream(argv[3]) << "ok\n";
    return 0;
}
