/*
 * Checks the window settings record in two stages: the values it holds when just constructed, and
 * what command-line arguments change in it. A table pairs one argument with a predicate on the
 * resulting record, and a single loop runs each row against a newly constructed record, so rows
 * cannot affect one another. A last test passes several arguments at once to fix how repeated ones
 * combine. Many predicates lean on the defaults, so changing a default can also break rows that
 * expect an argument to be ignored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/WindowAttributes.hpp"

namespace flx {
namespace {

TEST(WindowAttributes, DefaultsAreTheGamesWindow) {
    WindowAttributes a;
    EXPECT_EQ(a.title, "quorvel hello");
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 720);
    EXPECT_TRUE(a.resizable);
    EXPECT_FALSE(a.fullscreen);
    EXPECT_FALSE(a.borderless);
    // The position is optional: with no value set, x and y are absent rather than 0, which would
    // be a real coordinate.
    EXPECT_FALSE(a.x.has_value());
    EXPECT_FALSE(a.y.has_value());
    EXPECT_FALSE(a.context.vsync);
    EXPECT_TRUE(a.context.hardware);
    EXPECT_EQ(a.context.colorDepth, 32);
    EXPECT_TRUE(a.context.depth);
    EXPECT_TRUE(a.context.stencil);
    EXPECT_EQ(a.context.antialiasing, 0);
    // An empty optional never equals a value, so this also proves a background is set: black by
    // number, as opposed to the "null" row below, which clears it.
    EXPECT_EQ(a.context.background, 0);
}

// Each row: one argument and what it must leave in the record.
struct Override {
    const char* arg;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*holds)(const WindowAttributes&);
};

// The rows fix the parsing rules. Numbers read as far as they make sense: 12px gives 12, wide
// leaves 1280, 010 is decimal 10, yet 0x10 is 16. One pair of matching quotes, single or double,
// is stripped. Flags become true only for the exact word true; resizable starts true, so its "yes"
// row shows that another word writes false instead of being skipped. Names are case-sensitive
// (colorDepth works, colordepth does not), some have two spellings, and the title argument changes
// nothing.
const Override kOverrides[] = {
    {"--window-width=1920", [](const WindowAttributes& a) { return a.width == 1920 && a.height == 720; }},
    {"--window-height=1080", [](const WindowAttributes& a) { return a.height == 1080; }},
    {"--window-width=\"800\"", [](const WindowAttributes& a) { return a.width == 800; }},
    {"--window-width='640'", [](const WindowAttributes& a) { return a.width == 640; }},
    {"--window-width=12px", [](const WindowAttributes& a) { return a.width == 12; }},
    {"--window-width=wide", [](const WindowAttributes& a) { return a.width == 1280; }},
    {"--window-width=010", [](const WindowAttributes& a) { return a.width == 10; }},
    {"--window-x=-40", [](const WindowAttributes& a) { return a.x == -40; }},
    {"--window-y=0x10", [](const WindowAttributes& a) { return a.y == 16; }},
    {"--window-title=x", [](const WindowAttributes& a) { return a.title == "quorvel hello"; }},
    {"--window-fullscreen=true", [](const WindowAttributes& a) { return a.fullscreen; }},
    {"--window-fullscreen=TRUE", [](const WindowAttributes& a) { return !a.fullscreen; }},
    {"--window-fullscreen=1", [](const WindowAttributes& a) { return !a.fullscreen; }},
    {"--window-fullscreen=\"true\"", [](const WindowAttributes& a) { return a.fullscreen; }},
    {"--window-resizable=false", [](const WindowAttributes& a) { return !a.resizable; }},
    {"--window-resizable=yes", [](const WindowAttributes& a) { return !a.resizable; }},
    {"--window-borderless=true", [](const WindowAttributes& a) { return a.borderless; }},
    {"--window-hidden=true", [](const WindowAttributes& a) { return a.hidden; }},
    {"--window-maximized=true", [](const WindowAttributes& a) { return a.maximized; }},
    {"--window-minimized=true", [](const WindowAttributes& a) { return a.minimized; }},
    {"--window-allow-high-dpi=true", [](const WindowAttributes& a) { return a.allowHighDPI; }},
    {"--window-always-on-top=true", [](const WindowAttributes& a) { return a.alwaysOnTop; }},
    {"--window-vsync=true", [](const WindowAttributes& a) { return a.context.vsync; }},
    {"--window-hardware=false", [](const WindowAttributes& a) { return !a.context.hardware; }},
    {"--window-depth=false", [](const WindowAttributes& a) { return !a.context.depth; }},
    {"--window-depth-buffer=false", [](const WindowAttributes& a) { return !a.context.depth; }},
    {"--window-stencil=false", [](const WindowAttributes& a) { return !a.context.stencil; }},
    {"--window-stencil-buffer=false", [](const WindowAttributes& a) { return !a.context.stencil; }},
    {"--window-antialiasing=4", [](const WindowAttributes& a) { return a.context.antialiasing == 4; }},
    {"--window-colorDepth=16", [](const WindowAttributes& a) { return a.context.colorDepth == 16; }},
    {"--window-background=null", [](const WindowAttributes& a) { return !a.context.background.has_value(); }},
    {"--window-background=0xFF8000",
     [](const WindowAttributes& a) { return a.context.background == 0xFF8000; }},
    {"--window-renderer=opengl", [](const WindowAttributes& a) { return a.context.type == "opengl"; }},
    {"--window-render-type='opengl'", [](const WindowAttributes& a) { return a.context.type == "opengl"; }},
    {"--window-render-version=3", [](const WindowAttributes& a) { return a.context.version == "3"; }},
    {"--window-renderer-version=2", [](const WindowAttributes& a) { return a.context.version == "2"; }},
    // Not overrides: everything stays at its default.
    {"--window-width", [](const WindowAttributes& a) { return a.width == 1280; }},
    {"--window-colordepth=16", [](const WindowAttributes& a) { return a.context.colorDepth == 32; }},
    {"--width=999", [](const WindowAttributes& a) { return a.width == 1280; }},
    {"window-width=999", [](const WindowAttributes& a) { return a.width == 1280; }},
    {"-window-width=999", [](const WindowAttributes& a) { return a.width == 1280; }},
};

TEST(WindowAttributes, CommandLineOverrides) {
    for (const auto& row : kOverrides) {
        // Built anew for each row, so a value set by one argument cannot satisfy the predicate of
        // the next.
        WindowAttributes a;
        // The first slot holds the program name, as in main(), so the argument under test sits at
        // index 1 and the count passed is 2.
        const char* argv[] = {"quorvel", row.arg};
        a.applyCommandLine(2, argv);
        // The argument text is printed on failure, as the predicate alone would not tell which row
        // broke.
        EXPECT_TRUE(row.holds(a)) << row.arg;
    }
}

TEST(WindowAttributes, ProgramNameIsNotAnArgumentAndLaterOverridesWin) {
    WindowAttributes a;
    // The width is given twice after the first slot, 1920 and then 1600, with a height in between.
    // Arguments apply in order, so 1600 remains and the height is unaffected by its neighbours.
    // The bare file name matches no override and does not stop the ones after it from being read.
    const char* argv[] = {"--window-width=1", "song.json", "--window-width=1920", "--window-height=1080",
                          "--window-width=1600"};
    // The count must match the five entries of the array, which has no terminating null.
    a.applyCommandLine(5, argv);
    EXPECT_EQ(a.width, 1600);
    EXPECT_EQ(a.height, 1080);
}

}  // namespace
}  // namespace flx
