// Chart-sized JSON: parse into Dynamic, write back compact and pretty.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/Json.hpp"

namespace {

// A chart of about `targetBytes` of compact JSON: sections of 16 steps with
// [time, lane, length, type] notes, the shape the chart reader sees.
const std::string& chartText() {
    // Built on the first call and shared by all three benchmarks, each of which asks for it before
    // its loop, so generating it is never timed. The fixed seed gives the same text in every run.
    static const std::string text = [] {
        constexpr std::size_t targetBytes = 3 * 1024 * 1024;
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat quickly (the lowest just alternates), and
            // the callers use small remainders, so the bottom eight are dropped.
            return seed >> 8;
        };
        const char* types[] = {"", "Alt Animation", "Hurt Note", "Hey!"};
        std::string out = R"({"song":{"song":"Bench Song","bpm":150,"speed":2.6,"needsVoices":true,)"
                          R"("player1":"bf","player2":"dad","player3":"gf","stage":"stage","notes":[)";
        double time = 0;
        bool first = true;
        // Tested only between sections, so the text ends whole and runs past the target by less
        // than one section and the closing brackets.
        while (out.size() < targetBytes) {
            if (!first) out += ',';
            first = false;
            out += R"({"lengthInSteps":16,"bpm":150,"changeBPM":false,"mustHitSection":)";
            out += (next() & 1) ? "true" : "false";
            out += R"(,"altAnim":false,"sectionNotes":[)";
            int notes = 8 + static_cast<int>(next() % 16);
            for (int n = 0; n < notes; ++n) {
                if (n) out += ',';
                // Steps of 25 to about 167.7 ms, so times only rise; a draw of 350 adds 75. The
                // sevenths give most times long fractions, which cost more to read and write than
                // whole numbers.
                time += 25 + (next() % 1000) / 7.0;
                int lane = static_cast<int>(next() % 8);
                // The length is drawn only when the first draw picks a held note, so changing this
                // line shifts every later value of the chart.
                int length = (next() % 5 == 0) ? static_cast<int>(next() % 800) : 0;
                out += '[';
                out += flx::Json::stringify(flx::Dynamic(time));
                out += ',' + std::to_string(lane) + ',' + std::to_string(length);
                const char* type = types[next() % 4];
                if (*type) {
                    out += ",\"";
                    out += type;
                    out += '"';
                }
                out += ']';
            }
            out += "]}";
        }
        out += "]}}";
        return out;
    }();
    return text;
}

void BM_ParseChart(benchmark::State& state) {
    const std::string& text = chartText();
    for (auto _ : state) {
        // The value dies at the end of each pass, so freeing it is part of the measured time.
        flx::Dynamic v = flx::Json::parse(text, "bench.json");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["input_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ParseChart)->Unit(benchmark::kMillisecond);

void BM_WriteChartCompact(benchmark::State& state) {
    flx::Dynamic v = flx::Json::parse(chartText(), "bench.json");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = flx::Json::stringify(v);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    // Counted in bytes written, not read. The pretty form writes more bytes for the same value, so
    // compare the two writers by time rather than by rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteChartCompact)->Unit(benchmark::kMillisecond);

void BM_WriteChartPretty(benchmark::State& state) {
    flx::Dynamic v = flx::Json::parse(chartText(), "bench.json");
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = flx::Json::stringifyPretty(v);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["output_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteChartPretty)->Unit(benchmark::kMillisecond);

}  // namespace
