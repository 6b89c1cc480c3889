/*
 * Checks how a tempo becomes beat and step lengths in milliseconds, and how a chart's sections
 * become a list of tempo changes. The charts are built in memory or parsed from JSON, then handed
 * to mapBPMChanges(), whose result is read from static state. Each call has to replace the earlier
 * list, because cases that expect an empty one follow cases that fill it.
 */
#include <gtest/gtest.h>

#include "core/Conductor.hpp"
#include "core/Json.hpp"

namespace {

// A chart of sections with the given (changeBPM, bpm, lengthInSteps).
struct Sec {
    bool change;
    double bpm;
    int steps;
};

flx::Dynamic chart(double bpm, std::initializer_list<Sec> sections) {
    flx::Dynamic notes = flx::Dynamic::array();
    for (const Sec& s : sections)
        notes.push(
            flx::Dynamic::record({{"changeBPM", s.change}, {"bpm", s.bpm}, {"lengthInSteps", s.steps}}));
    return flx::Dynamic::record({{"bpm", bpm}, {"notes", notes}});
}

TEST(Conductor, ChangeBpmDerivesBeatAndStepLengths) {
    Conductor::changeBPM(150);
    // 60000 / 150 = 400 ms a beat, and a quarter of that, 100 ms, a step.
    EXPECT_DOUBLE_EQ(Conductor::crochet, 400);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    Conductor::changeBPM(100);
    EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
    EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
}

TEST(Conductor, MapRecordsChangesAtSectionStarts) {
    struct Case {
        const char* name;
        flx::Dynamic song;
        std::vector<BpmChangeEvent> expected;
    };
    // Start times add up steps at the tempo then running. At 120 BPM a step is 125 ms, so two
    // sections of 16 steps end at 32 * 125 = 4000. A tempo of 0 is ignored, so the last case runs
    // 16 steps at 150 ms and changes at 2400.
    const Case cases[] = {
        {"one change",
         chart(120, {{false, 120, 16}, {false, 120, 16}, {true, 180, 16}, {false, 180, 16}}),
         {{32, 4000, 180}}},
        {"same tempo adds nothing",
         chart(120, {{false, 120, 16}, {false, 120, 16}, {true, 120, 16}, {false, 120, 16}}),
         {}},
        {"repeats collapse",
         chart(100, {{true, 150, 16}, {true, 150, 16}, {true, 100, 16}}),
         {{0, 0, 150}, {32, 3200, 100}}},
        {"no sections", chart(100, {}), {}},
        {"change without tempo keeps the running one",
         chart(100, {{true, 0, 16}, {true, 200, 16}}),
         {{16, 2400, 200}}},
    };
    for (const Case& c : cases) {
        Conductor::mapBPMChanges(c.song);
        // Stops the test on a size mismatch, since the loop below indexes the map by the expected
        // size.
        ASSERT_EQ(Conductor::bpmChangeMap.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(Conductor::bpmChangeMap[i].stepTime, c.expected[i].stepTime) << c.name;
            EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].songTime, c.expected[i].songTime) << c.name;
            EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[i].bpm, c.expected[i].bpm) << c.name;
        }
    }
}

TEST(Conductor, FractionalAndMissingSectionLengths) {
    // 16.9 steps count as 16; a section without a length counts 0.
    Conductor::mapBPMChanges(flx::Json::parse(
        R"({"bpm":100,"notes":[{"lengthInSteps":16.9},{},{"changeBPM":true,"bpm":200,"lengthInSteps":16}]})"));
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 16);
    // 16 whole steps * 150 ms = 2400; keeping the fraction would give 2535.
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 2400);
}

}  // namespace
