// The editors' widget pictures: boxes, button skins, tabs, check boxes, the
// stepper's arrows and the cross cursor. Each keeps a one-pixel (or wider)
// frame so the widgets can stretch them by their slice grids.
#include "ArtCommon.hpp"
#include "Jobs.hpp"

namespace content {

namespace {

const char* const kDir = "flixel/flixel-ui/img/";

void put(JobContext& ctx, const std::string& name, const Canvas& c) {
    ctx.writeLoose(std::string(kDir) + name, encodePng(c), "IMAGE");
}

// A framed box: border colour on the outer `edge` pixels, fill inside.
Canvas framed(int w, int h, Rgba border, Rgba fill, int edge = 1) {
    Canvas c(w, h);
    c.rect(0, 0, w, h, border);
    c.rect(edge, edge, w - 2 * edge, h - 2 * edge, fill);
    return c;
}

// A button face sliced at 6..11 of 18: a dark rim, a lit top and a shaded body.
Canvas buttonFace(Rgba top, Rgba bottom) {
    Canvas c(18, 18);
    c.rect(0, 0, 18, 18, parseColor("#3a3a46"));
    c.rect(1, 1, 16, 16, linear({0, 1}, top, {0, 17}, bottom));
    return c;
}

void editorUi(JobContext& ctx) {
    const Rgba white = parseColor("#ffffff"), black = parseColor("#000000");
    put(ctx, "box.png", framed(16, 16, parseColor("#1e1e28"), parseColor("#f4f4f8")));
    put(ctx, "chrome.png", framed(16, 16, parseColor("#1e1e28"), parseColor("#c8c8d4")));
    put(ctx, "chrome_flat.png", framed(16, 16, parseColor("#9a9aa8"), parseColor("#dcdce6")));
    put(ctx, "invis.png", Canvas(5, 5));
    {
        Canvas h(5, 5);
        h.rect(0, 0, 5, 5, parseColor("#3a6ad8"));
        put(ctx, "hilight.png", h);
    }
    // Button skins: one 18 x 18 picture per state, stacked as a 3-frame strip too.
    Canvas up = buttonFace(parseColor("#f0f0f6"), parseColor("#c4c4d0"));
    Canvas over = buttonFace(parseColor("#ffffff"), parseColor("#d8e0ff"));
    Canvas down = buttonFace(parseColor("#a8a8b8"), parseColor("#d0d0dc"));
    put(ctx, "button_thin.png", up);
    Canvas strip(18, 54);
    strip.draw(up, 0, 0);
    strip.draw(over, 0, 18);
    strip.draw(down, 0, 36);
    put(ctx, "button.png", strip);
    {
        Canvas m(10, 10);
        m.polygon({{1, 3}, {9, 3}, {5, 8}}, parseColor("#2a2a34"));
        put(ctx, "dropdown_mark.png", m);
    }
    // Tabs: the chosen tab joins the box below it; the others sit back.
    put(ctx, "tab.png", framed(16, 16, parseColor("#1e1e28"), parseColor("#f4f4f8")));
    put(ctx, "tab_back.png", framed(16, 16, parseColor("#1e1e28"), parseColor("#a8a8b8")));
    // Check box and its mark.
    put(ctx, "check_box.png", framed(11, 11, parseColor("#1e1e28"), white));
    {
        Canvas m(11, 11);
        m.stroke({{2, 5.5}, {4.5, 8}, {9, 2.5}}, 1.6, black);
        put(ctx, "check_mark.png", m);
    }
    // Stepper arrows.
    {
        Canvas plus = framed(11, 11, parseColor("#1e1e28"), parseColor("#e4e4ec"));
        plus.rect(3, 5, 5, 1, black);
        plus.rect(5, 3, 1, 5, black);
        put(ctx, "plus_mark.png", plus);
        Canvas minus = framed(11, 11, parseColor("#1e1e28"), parseColor("#e4e4ec"));
        minus.rect(3, 5, 5, 1, black);
        put(ctx, "minus_mark.png", minus);
    }
    // The 40 x 40 cross cursor: a dark-edged white plus with a clear centre.
    {
        Canvas c(40, 40);
        c.rect(18, 2, 4, 14, black);
        c.rect(18, 24, 4, 14, black);
        c.rect(2, 18, 14, 4, black);
        c.rect(24, 18, 14, 4, black);
        c.rect(19, 3, 2, 12, white);
        c.rect(19, 25, 2, 12, white);
        c.rect(3, 19, 12, 2, white);
        c.rect(25, 19, 12, 2, white);
        put(ctx, "cursor_cross.png", c);
    }
    // The chart grid's event marker (and the event column's head): a lantern-
    // orange disc, dark-rimmed, with a white flash across it, 40 x 40.
    {
        Canvas c(40, 40);
        c.outlinedEllipse({20, 20}, 17, 17, linear({0, 3}, parseColor("#ffc04a"), {0, 37}, parseColor("#e0641e")),
                          parseColor("#2a1a10"), 2.5);
        c.outlined({{23, 6}, {11, 22}, {19, 22}, {16, 34}, {29, 17}, {21, 17}}, solid(white), parseColor("#2a1a10"),
                   1.5);
        ctx.writePng("default", "images/eventArrow.png", c);
    }
}

}  // namespace

void addEditorUiJobs(std::vector<Job>& jobs) {
    jobs.push_back({"editor-ui", {}, editorUi, 1});
}

}  // namespace content
