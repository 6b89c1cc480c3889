#pragma once
// A straight-alpha RGBA canvas with anti-aliased vector drawing: polygons,
// ellipses, strokes and gradients. Everything the pack draws goes through
// this, so every picture is made from code and recipes alone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

struct Pt {
    double x = 0, y = 0;
};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;  // 0..1, straight alpha
};

// "#rrggbb" or "#rrggbbaa"; throws std::runtime_error on anything else.
Rgba parseColor(const std::string& text);
Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba shade(const Rgba& c, double factor);  // factor < 1 darkens, > 1 lightens toward white

// 2D affine transform: x' = a*x + c*y + e, y' = b*x + d*y + f.
struct Xform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Xform then(const Xform& o) const;  // this first, then o
    static Xform translate(double x, double y);
    static Xform scale(double sx, double sy);
    static Xform rotate(double radians);
    Xform inverse() const;
};

using Paint = std::function<Rgba(double x, double y)>;
Paint solid(Rgba c);
Paint linear(Pt p0, Rgba c0, Pt p1, Rgba c1);
Paint radial(Pt centre, double radius, Rgba inner, Rgba outer);

using Contour = std::vector<Pt>;

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    std::vector<std::uint8_t>& pixels() { return px_; }
    const std::vector<std::uint8_t>& pixels() const { return px_; }

    // The transform applied to every coordinate handed to the drawing calls.
    Xform xf;
    // When set, paints are evaluated in those untransformed coordinates too, so a
    // gradient follows a scaled or rotated shape; by default they see pixels.
    bool localPaint = false;

    void clear(Rgba c = {0, 0, 0, 0});
    void fill(const std::vector<Contour>& contours, const Paint& paint);  // non-zero winding
    void fill(const Contour& c, const Paint& p) { fill(std::vector<Contour>{c}, p); }
    void polygon(const Contour& c, Rgba colour) { fill(c, solid(colour)); }
    void ellipse(Pt centre, double rx, double ry, const Paint& p);
    void ellipse(Pt centre, double rx, double ry, Rgba c) { ellipse(centre, rx, ry, solid(c)); }
    void rect(double x, double y, double w, double h, const Paint& p);
    void rect(double x, double y, double w, double h, Rgba c) { rect(x, y, w, h, solid(c)); }
    void roundRect(double x, double y, double w, double h, double r, const Paint& p);
    // A polyline of the given width with round joins and caps.
    void stroke(const Contour& line, double width, Rgba colour, bool closed = false);
    // The shape with an outline of the given width around it.
    void outlined(const Contour& c, const Paint& p, Rgba outline, double width);
    void outlinedEllipse(Pt centre, double rx, double ry, const Paint& p, Rgba outline, double width);

    // Pixel access (no transform).
    void blendPixel(int x, int y, Rgba c, double coverage);
    void setRaw(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void draw(const Canvas& src, int dx, int dy, double alpha = 1.0);  // source-over at integer offset
    Canvas scaledNearest(int factor) const;
    Canvas scaledSmooth(int newW, int newH) const;  // box/bilinear resample
    Canvas flippedX() const;
    void tint(Rgba mul);  // multiply colour channels

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> px_;
};

Contour ellipsePoints(Pt c, double rx, double ry, int segments = 0);
Contour roundRectPoints(double x, double y, double w, double h, double r);
// A tapered limb from a to b, widths wa at a and wb at b, with round ends.
Contour capsule(Pt a, Pt b, double wa, double wb);
Contour starPoints(Pt c, double outer, double inner, int points, double rotation = 0);

}  // namespace content
