// The chart model at song size: Song::loadFromJson on a 3 MB chart file next
// to a bare rapidjson DOM parse of the same text (and their ratio), and
// building 5,000 notes with their hold pieces from it the way the play state's
// generateSong does (one head per chart entry with its note type, one piece
// per step of its length, plus the tail), inside a song's lookups. Everything
// is read from a data folder written here, under the build folder; the note
// skins are small generated atlases with the real frame names.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FlxGameServices.hpp"
#include "assets/Assets.hpp"
#include "assets/BitmapData.hpp"
#include "assets/FileSystem.hpp"
#include "chart/Song.hpp"
#include "core/Conductor.hpp"
#include "core/Json.hpp"
#include "core/Paths.hpp"
#include "core/SystemMemory.hpp"
#include "objects/Note.hpp"
#include "play/PlayState.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* SONG_ID = "bench-song";
constexpr int NOTES_TO_BUILD = 5000;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// About `targetBytes` of chart in the layout the chart editor writes: sections
// of 16 steps, [time, lane, length, type] entries, a fifth of them held, and
// now and then an event entry.
std::string chartText(std::size_t targetBytes) {
    std::uint32_t seed = 20261231;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char* types[] = {"", "Alt Animation", "Hurt Note", "Hey!"};
    std::string out =
        "{\n\t\"song\": {\n\t\t\"song\": \"Bench Song\",\n\t\t\"bpm\": 150,\n\t\t\"speed\": 2.6,\n"
        "\t\t\"needsVoices\": true,\n\t\t\"player1\": \"bf\",\n\t\t\"player2\": \"dad\",\n"
        "\t\t\"player3\": \"gf\",\n\t\t\"stage\": \"stage\",\n\t\t\"notes\": [";
    double time = 0;
    bool first = true;
    while (out.size() < targetBytes) {
        out += first ? "\n" : ",\n";
        first = false;
        out +=
            "\t\t\t{\n\t\t\t\t\"lengthInSteps\": 16,\n\t\t\t\t\"bpm\": 150,\n\t\t\t\t\"changeBPM\": false,\n"
            "\t\t\t\t\"mustHitSection\": ";
        out += (next() & 1) ? "true" : "false";
        out += ",\n\t\t\t\t\"altAnim\": false,\n\t\t\t\t\"sectionNotes\": [";
        const int notes = 8 + static_cast<int>(next() % 16);
        for (int n = 0; n < notes; ++n) {
            out += n ? ",\n" : "\n";
            time += 25 + (next() % 1000) / 7.0;
            out += "\t\t\t\t\t[\n\t\t\t\t\t\t" + flx::Json::stringify(flx::Dynamic(time)) + ",\n";
            if (next() % 50 == 0) {
                out +=
                    "\t\t\t\t\t\t-1,\n\t\t\t\t\t\t\"Hey!\",\n\t\t\t\t\t\t\"0\","
                    "\n\t\t\t\t\t\t\"\"\n\t\t\t\t\t]";
                continue;
            }
            const int lane = static_cast<int>(next() % 8);
            const int length = (next() % 5 == 0) ? static_cast<int>(next() % 800) : 0;
            out += "\t\t\t\t\t\t" + std::to_string(lane) + ",\n\t\t\t\t\t\t" + std::to_string(length);
            const char* type = types[next() % 4];
            if (*type) out += ",\n\t\t\t\t\t\t\"" + std::string(type) + "\"";
            out += "\n\t\t\t\t\t]";
        }
        out += "\n\t\t\t\t]\n\t\t\t}";
    }
    out += "\n\t\t]\n\t}\n}";
    return out;
}

// A note skin: one 17 x 17 frame per animation prefix the notes look for.
void writeNoteSkin(const fs::path& root, const std::string& name = "NOTE_assets") {
    const std::vector<std::string> names = {"purple0000",
                                            "blue0000",
                                            "green0000",
                                            "red0000",
                                            "purple hold piece0000",
                                            "blue hold piece0000",
                                            "green hold piece0000",
                                            "red hold piece0000",
                                            "pruple end hold0000",
                                            "blue hold end0000",
                                            "green hold end0000",
                                            "red hold end0000"};
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>)"
                      "\n<TextureAtlas imagePath=\"" + name + ".png\">\n";
    int x = 0;
    for (const auto& name : names) {
        xml += "\t<SubTexture name=\"" + name + "\" x=\"" + std::to_string(x) +
               "\" y=\"0\" width=\"17\" height=\"17\"/>\n";
        x += 17;
    }
    xml += "</TextureAtlas>\n";
    write(root / ("mods/images/" + name + ".xml"), xml);
    flx::BitmapData::create(x, 17, 0xFFFFFFFF)->savePng((root / ("mods/images/" + name + ".png")).string());
}

// The data folder, the working directory and the game services, made once.
struct BenchWorld {
    fs::path root = fs::path(QUORVEL_BINARY_DIR) / "bench-chart";
    std::string oldCwd;
    std::size_t chartBytes = 0;
    std::string chart;
    std::unique_ptr<flx::FlxGameServices> services;

    BenchWorld() {
        fs::remove_all(root);
        const std::string text = chartText(3 * 1024 * 1024);
        chartBytes = text.size();
        chart = text;
        write(root / "mods/data" / SONG_ID / (std::string(SONG_ID) + ".json"), text);
        writeNoteSkin(root);
        writeNoteSkin(root, "HURTNOTE_assets");
        write(root / "mods/stages/stage.json",
              R"({"directory": "shared", "defaultZoom": 0.9, "isPixelStage": false, "boyfriend": [770, 100],)"
              R"( "girlfriend": [400, 130], "opponent": [100, 100]})");
        oldCwd = flx::FileSystem::workingDirectory();
        flx::FileSystem::setWorkingDirectory(root.string());
        flx::Assets::reset();
        services = std::make_unique<flx::FlxGameServices>(false);
    }
};

BenchWorld& world() {
    static BenchWorld w;
    return w;
}

void BM_LoadFromJson(benchmark::State& state) {
    BenchWorld& w = world();
    int entries = 0;
    for (auto _ : state) {
        ChartSong song = Song::loadFromJson(SONG_ID, SONG_ID);
        entries = 0;
        for (const flx::Dynamic& section : song.get("notes").items())
            entries += section.get("sectionNotes").size();
        benchmark::DoNotOptimize(song);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.chartBytes));
    state.counters["chart_MB"] = static_cast<double>(w.chartBytes) / (1024.0 * 1024.0);
    state.counters["entries"] = entries;
}
BENCHMARK(BM_LoadFromJson)->Unit(benchmark::kMillisecond);

// The same text read by rapidjson alone into its own DOM: the floor the
// chart reader is measured against.
void BM_RapidjsonDom(benchmark::State& state) {
    BenchWorld& w = world();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(w.chart.c_str(), w.chart.size());
        benchmark::DoNotOptimize(doc.HasParseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.chartBytes));
}
BENCHMARK(BM_RapidjsonDom)->Unit(benchmark::kMillisecond);

// Both in turn, in the same run and the same cache state: the chart reader's
// time over the DOM parse's (goal: 1.5 at most). Each is timed on this
// thread's CPU clock (other work on the machine does not count) from the text
// to the finished value; letting go of the value is not reading it, and
// happens untimed, for both.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The heap each reader (and the note builder) starts from, the case's
// argument. 0, "given back": what a song meets in the game, whose state
// switch gives the last state's freed memory back to the system (see
// FlxGraphic's clean-up); every page of the new value is first touched.
// 1, "kept": freed memory stays with the allocator, and the next value
// reuses pages already mapped. Left to glibc's own choice, which of the two
// a run met was chance (the DOM took 4 or 7 ms by it).
class HeapState {
public:
    explicit HeapState(const benchmark::State& state) : kept_(state.range(0) == 1) {
#ifdef __GLIBC__
        if (kept_) mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    }
    ~HeapState() {
#ifdef __GLIBC__
        if (kept_) mallopt(M_TRIM_THRESHOLD, DEFAULT_TRIM_THRESHOLD);
#endif
    }
    HeapState(const HeapState&) = delete;
    HeapState& operator=(const HeapState&) = delete;
    // Between two timed values, untimed: freed small blocks sorted (glibc
    // does it lazily, on the next large request, which would charge it to
    // the next reader), and given back unless kept.
    void settle() const {
        if (!kept_) {
            flx::returnFreedMemory();
            return;
        }
        void* large = std::malloc(64 * 1024);
        benchmark::DoNotOptimize(large);
        std::free(large);
    }
    void label(benchmark::State& state) const { state.SetLabel(kept_ ? "heap kept" : "heap given back"); }

private:
    static constexpr int DEFAULT_TRIM_THRESHOLD = 128 * 1024;
    bool kept_;
};

void BM_LoadFromJsonOverDom(benchmark::State& state) {
    BenchWorld& w = world();
    const HeapState heap(state);
    double loadSeconds = 0, domSeconds = 0;
    for (auto _ : state) {
        std::optional<ChartSong> song;
        std::optional<rapidjson::Document> doc;
        const double t0 = threadSeconds();
        song.emplace(Song::loadFromJson(SONG_ID, SONG_ID));
        benchmark::DoNotOptimize(*song);
        const double t1 = threadSeconds();
        // Not on what the reader freed on its way (its file's text): the
        // same heap for both.
        heap.settle();
        const double t2 = threadSeconds();
        doc.emplace();
        doc->Parse(w.chart.c_str(), w.chart.size());
        benchmark::DoNotOptimize(doc->HasParseError());
        const double t3 = threadSeconds();
        loadSeconds += t1 - t0;
        domSeconds += t3 - t2;
        state.PauseTiming();
        song.reset();
        doc.reset();
        heap.settle();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadSeconds / n * 1000;
    state.counters["dom_ms"] = domSeconds / n * 1000;
    state.counters["ratio"] = domSeconds > 0 ? loadSeconds / domSeconds : 0;
    heap.label(state);
}
BENCHMARK(BM_LoadFromJsonOverDom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first NOTES_TO_BUILD note entries of the chart as notes, each with its
// hold pieces, chained through prevNote as the play state chains them.
void BM_BuildNotes(benchmark::State& state) {
    world();
    PlayState::SONG = Song::loadFromJson(SONG_ID, SONG_ID);
    PlayState::isPixelStage = false;
    Conductor::changeBPM(PlayState::SONG.get("bpm").asFloat());
    const double stepCrochet = Conductor::stepCrochet;
    const double speed = std::round(PlayState::SONG.get("speed").asFloat() * 100) / 100;

    struct Entry {
        double time, length;
        int lane;
        std::optional<std::string> type;
    };
    std::vector<Entry> entries;
    for (const flx::Dynamic& section : PlayState::SONG.get("notes").items()) {
        for (const flx::Dynamic& e : section.get("sectionNotes").items()) {
            if (static_cast<int>(entries.size()) == NOTES_TO_BUILD) break;
            if (e.at(1).asFloat() < 0) continue;  // an event entry
            const flx::Dynamic type = e.at(3);
            entries.push_back({e.at(0).asFloat(), e.at(2).asFloat(), e.at(1).asInt() % 4,
                               type.isString() ? std::optional<std::string>(type.str()) : std::nullopt});
        }
    }

    std::size_t built = 0;
    // A song's lifetime, as PlayState::create opens it: each skin and mods/
    // file is looked up once per song.
    Paths::beginSongLookups();
    const HeapState heap(state);
    for (auto _ : state) {
        std::vector<flx::Ref<Note>> notes;
        notes.reserve(entries.size() * 2);
        for (const Entry& e : entries) {
            flx::Ref<Note> prev = notes.empty() ? nullptr : notes.back();
            auto head = flx::make<Note>(e.time, e.lane, prev);
            head->sustainLength = e.length;
            head->set_noteType(e.type);
            head->scrollFactor.set(0, 0);
            notes.push_back(head);
            const int pieces = static_cast<int>(std::floor(e.length / stepCrochet));
            for (int k = 0; pieces > 0 && k <= pieces; ++k) {
                auto piece = flx::make<Note>(e.time + stepCrochet * k + stepCrochet / speed, e.lane,
                                             notes.back(), true);
                piece->set_noteType(head->noteType());
                piece->scrollFactor.set(0, 0);
                notes.push_back(piece);
            }
        }
        built = notes.size();
        benchmark::DoNotOptimize(notes);
        // generateSong keeps its notes for the song: their end is not its cost.
        state.PauseTiming();
        notes.clear();
        heap.settle();
        state.ResumeTiming();
    }
    Paths::endSongLookups();
    state.counters["heads"] = static_cast<double>(entries.size());
    state.counters["notes_with_pieces"] = static_cast<double>(built);
    state.counters["notes_per_s"] =
        benchmark::Counter(static_cast<double>(built), benchmark::Counter::kIsIterationInvariantRate);
    // Goal: 2 us a note at most.
    state.counters["us_per_note"] =
        benchmark::Counter(static_cast<double>(built) / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    PlayState::SONG = flx::Dynamic();
    heap.label(state);
}
BENCHMARK(BM_BuildNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
