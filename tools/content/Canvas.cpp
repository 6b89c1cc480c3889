/*
 * Shapes become closed point lists, and the vector calls end in fill, which transforms the points
 * by xf, scans them row by row and passes each touched pixel with its coverage to blendPixel.
 * Paints are functions of position, asked for a colour only at covered pixels. Whole-image
 * operations work on the byte buffer and ignore xf; those that return a Canvas leave their source
 * as it was. Colour is stored unmultiplied by alpha, so blending and smooth resampling weight it
 * by alpha and divide that out again. Set xf and localPaint before a drawing call, since fill
 * reads both while it runs.
 */
#include "Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Shoelace formula, with the modulo joining the last point to the first. The unit square (0,0),
// (1,0), (1,1), (0,1) gives +1 and the reverse order gives -1.
double signedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Pt& p = c[i];
        const Pt& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Makes every contour wind the same way so that the non-zero rule gives their union.
Contour oriented(Contour c) {
    if (signedArea(c) < 0) std::reverse(c.begin(), c.end());
    return c;
}

std::uint8_t toByte(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(v * 255.0));
}

}  // namespace

Rgba parseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw std::runtime_error("bad colour \"" + text + "\"");
    double v[4] = {0, 0, 0, 1};
    // Positions 0, 2 and 4 fill red, green and blue, and 6 is reached only with nine characters;
    // otherwise alpha keeps the 1 set above. "#ff8000" gives 1, 128/255 and 0.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) throw std::runtime_error("bad colour \"" + text + "\"");
        v[i / 2] = (hi * 16 + lo) / 255.0;
    }
    return {v[0], v[1], v[2], v[3]};
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba shade(const Rgba& c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    double t = std::min(1.0, f - 1);
    return mix(c, Rgba{1, 1, 1, c.a}, t);
}

// Matrix product with o on the left. translate(1, 0) then scale(2, 2) gives e = 2, so x = 0 ends
// at 2; in the other order it would end at 1.
Xform Xform::then(const Xform& o) const {
    Xform r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.e = o.a * e + o.c * f + o.e;
    r.f = o.b * e + o.d * f + o.f;
    return r;
}
Xform Xform::translate(double x, double y) {
    return {1, 0, 0, 1, x, y};
}
Xform Xform::scale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}
Xform Xform::rotate(double r) {
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}
Xform Xform::inverse() const {
    double det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the identity stands in so that no
    // division by zero follows.
    if (std::fabs(det) < 1e-12) return {};
    Xform r{d / det, -b / det, -c / det, a / det, 0, 0};
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
}

Paint solid(Rgba c) {
    return [c](double, double) { return c; };
}

Paint linear(Pt p0, Rgba c0, Pt p1, Rgba c1) {
    double dx = p1.x - p0.x, dy = p1.y - p0.y, len2 = dx * dx + dy * dy;
    if (len2 <= 0) len2 = 1;
    return [=](double x, double y) {
        double t = ((x - p0.x) * dx + (y - p0.y) * dy) / len2;
        return mix(c0, c1, std::clamp(t, 0.0, 1.0));
    };
}

Paint radial(Pt c, double radius, Rgba inner, Rgba outer) {
    return [=](double x, double y) {
        double t = std::hypot(x - c.x, y - c.y) / std::max(radius, 1e-9);
        return mix(inner, outer, std::clamp(t, 0.0, 1.0));
    };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}

void Canvas::clear(Rgba c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) setRaw(x, y, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

void Canvas::setRaw(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

// Source-over for straight alpha: each colour counts by its share of the result, then the new
// alpha is divided out. White at half coverage over an empty pixel gives white with alpha 128, not
// grey, because da is 0. Leaving early at sa = 0 also keeps oa above 0 for the division.
void Canvas::blendPixel(int x, int y, Rgba c, double coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    double sa = std::clamp(c.a * coverage, 0.0, 1.0);
    if (sa <= 0) return;
    std::uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    double da = p[3] / 255.0;
    double oa = sa + da * (1 - sa);
    auto ch = [&](double s, std::uint8_t d) { return (s * sa + d / 255.0 * da * (1 - sa)) / oa; };
    p[0] = toByte(ch(c.r, p[0]));
    p[1] = toByte(ch(c.g, p[1]));
    p[2] = toByte(ch(c.b, p[2]));
    p[3] = toByte(oa);
}

// Takes five sample rows per pixel row, with exact horizontal coverage in each. On a sample row
// the edge crossings are sorted by x and their directions summed; a span is inside wherever the
// sum is not 0. All contours share that sum, so overlapping ones of equal winding merge and are
// painted once, while an opposite one inside another cuts a hole.
void Canvas::fill(const std::vector<Contour>& contours, const Paint& paint) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const Contour& raw : contours) {
        if (raw.size() < 3) continue;
        for (size_t i = 0; i < raw.size(); ++i) {
            Pt a = xf.apply(raw[i]), b = xf.apply(raw[(i + 1) % raw.size()]);
            minX = std::min({minX, a.x, b.x});
            maxX = std::max({maxX, a.x, b.x});
            minY = std::min({minY, a.y, b.y});
            maxY = std::max({maxY, a.y, b.y});
            // A horizontal edge crosses no sample row and would divide by zero below; its points
            // still count for the bounds.
            if (a.y == b.y) continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return;
    int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
    int by0 = std::max(0, static_cast<int>(std::floor(minY)));
    int bx1 = std::min(w_, static_cast<int>(std::ceil(maxX)) + 1);
    int by1 = std::min(h_, static_cast<int>(std::ceil(maxY)) + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    const int bw = bx1 - bx0;
    const Xform inv = xf.inverse();
    constexpr int kSub = 5;
    std::vector<double> cov(bw);
    std::vector<std::pair<double, int>> xs;
    for (int y = by0; y < by1; ++y) {
        std::fill(cov.begin(), cov.end(), 0.0);
        bool any = false;
        for (int s = 0; s < kSub; ++s) {
            double sy = y + (s + 0.5) / kSub;
            xs.clear();
            for (const Edge& e : edges) {
                // Half open, so where the outline passes through a vertex on a sample row only one
                // of its two edges counts.
                if (sy < e.y0 || sy >= e.y1) continue;
                double t = (sy - e.y0) / (e.y1 - e.y0);
                xs.push_back({e.x0 + (e.x1 - e.x0) * t, e.dir});
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].second;
                if (wind == 0) continue;
                double x0 = std::max<double>(xs[i].first, bx0), x1 = std::min<double>(xs[i + 1].first, bx1);
                if (x1 <= x0) continue;
                any = true;
                int i0 = static_cast<int>(std::floor(x0)), i1 = static_cast<int>(std::floor(x1));
                for (int ix = i0; ix <= i1 && ix < bx1; ++ix) {
                    // The overlap of the span with this pixel column. A span from 2.25 to 4.5 adds
                    // 0.75 / 5 to column 2, 1 / 5 to column 3 and 0.5 / 5 to column 4.
                    double o = std::min(x1, ix + 1.0) - std::max(x0, static_cast<double>(ix));
                    if (o > 0) cov[ix - bx0] += o / kSub;
                }
            }
        }
        if (!any) continue;
        for (int x = bx0; x < bx1; ++x) {
            double c = std::min(1.0, cov[x - bx0]);
            if (c <= 0.002) continue;
            Pt at{x + 0.5, y + 0.5};
            // Takes the pixel centre back through xf, so the paint sees the coordinates the caller
            // drew in.
            if (localPaint) at = inv.apply(at);
            blendPixel(x, y, paint(at.x, at.y), c);
        }
    }
}

Contour ellipsePoints(Pt c, double rx, double ry, int segments) {
    if (segments <= 0) segments = std::clamp(static_cast<int>(std::max(rx, ry) * 1.5), 16, 160);
    Contour pts;
    for (int i = 0; i < segments; ++i) {
        double t = 2 * kPi * i / segments;
        pts.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    return pts;
}

Contour roundRectPoints(double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs cross; at exactly half, the
    // short ends become semicircles.
    r = std::min({r, w / 2, h / 2});
    Contour pts;
    auto arc = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= 8; ++i) {
            double t = a0 + kPi / 2 * i / 8;
            pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
    };
    // The arcs go round the shape in order, since the straight sides arise only from joining the
    // end of one arc to the start of the next.
    arc(x + w - r, y + r, -kPi / 2);
    arc(x + w - r, y + h - r, 0);
    arc(x + r, y + h - r, kPi / 2);
    arc(x + r, y + r, kPi);
    return pts;
}

// Two half circles facing away from each other; the flanks are the joins between them. If a and b
// coincide the angle is 0, and equal widths give a full circle.
Contour capsule(Pt a, Pt b, double wa, double wb) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double ang = len > 1e-9 ? std::atan2(dy, dx) : 0;
    Contour pts;
    const int n = 10;
    for (int i = 0; i <= n; ++i) {  // cap around b
        double t = ang - kPi / 2 + kPi * i / n;
        pts.push_back({b.x + wb / 2 * std::cos(t), b.y + wb / 2 * std::sin(t)});
    }
    for (int i = 0; i <= n; ++i) {  // cap around a
        double t = ang + kPi / 2 + kPi * i / n;
        pts.push_back({a.x + wa / 2 * std::cos(t), a.y + wa / 2 * std::sin(t)});
    }
    return pts;
}

Contour starPoints(Pt c, double outer, double inner, int points, double rot) {
    Contour pts;
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        double t = rot - kPi / 2 + kPi * i / points;
        pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    return pts;
}

void Canvas::ellipse(Pt c, double rx, double ry, const Paint& p) {
    fill(ellipsePoints(c, rx, ry), p);
}

void Canvas::rect(double x, double y, double w, double h, const Paint& p) {
    fill(Contour{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, p);
}

void Canvas::roundRect(double x, double y, double w, double h, double r, const Paint& p) {
    fill(roundRectPoints(x, y, w, h, r), p);
}

void Canvas::stroke(const Contour& line, double width, Rgba colour, bool closed) {
    std::vector<Contour> parts;
    size_t n = line.size();
    if (n == 0) return;
    // An open line of n points has n - 1 segments, and closing it adds the one from the last point
    // to the first. A single point becomes a dot. The capsules go to fill in one call, so a
    // translucent colour is not laid twice where they overlap.
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i)
        parts.push_back(oriented(capsule(line[i], line[(i + 1) % n], width, width)));
    if (n == 1) parts.push_back(oriented(ellipsePoints(line[0], width / 2, width / 2)));
    fill(parts, solid(colour));
}

void Canvas::outlined(const Contour& c, const Paint& p, Rgba outline, double width) {
    // The stroke is centred on the contour, so it is drawn at twice the width and the fill
    // afterwards covers the inner half. A translucent paint lets that half show through.
    if (width > 0) stroke(c, width * 2, outline, true);
    fill(c, p);
}

void Canvas::outlinedEllipse(Pt c, double rx, double ry, const Paint& p, Rgba outline, double width) {
    if (width > 0) ellipse(c, rx + width, ry + width, outline);
    ellipse(c, rx, ry, p);
}

void Canvas::draw(const Canvas& src, int dx, int dy, double alpha) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            const std::uint8_t* s = &src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4];
            if (s[3] == 0) continue;
            blendPixel(x + dx, y + dy, {s[0] / 255.0, s[1] / 255.0, s[2] / 255.0, s[3] / 255.0}, alpha);
        }
}

// f must be at least 1, as it also divides the coordinates: with f = 4, columns 0 to 3 all read
// source column 0.
Canvas Canvas::scaledNearest(int f) const {
    Canvas out(w_ * f, h_ * f);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            const std::uint8_t* s = &px_[(static_cast<size_t>(y / f) * w_ + x / f) * 4];
            out.setRaw(x, y, s[0], s[1], s[2], s[3]);
        }
    return out;
}

Canvas Canvas::scaledSmooth(int nw, int nh) const {
    Canvas out(nw, nh);
    double sx = static_cast<double>(w_) / nw, sy = static_cast<double>(h_) / nh;
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // Box filter over the source footprint, premultiplied so edges stay clean.
            double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            // Pixels count by the area they share with the footprint. Reducing 6 columns to 4
            // makes it 1.5 wide, so output column 1 spans 1.5 to 3 and takes half of source column
            // 1 and all of column 2.
            double acc[4] = {0, 0, 0, 0}, wsum = 0;
            for (int yy = static_cast<int>(y0); yy < std::min(h_, static_cast<int>(std::ceil(y1))); ++yy)
                for (int xx = static_cast<int>(x0); xx < std::min(w_, static_cast<int>(std::ceil(x1)));
                     ++xx) {
                    double wx = std::min(x1, xx + 1.0) - std::max(x0, static_cast<double>(xx));
                    double wy = std::min(y1, yy + 1.0) - std::max(y0, static_cast<double>(yy));
                    double wgt = std::max(0.0, wx) * std::max(0.0, wy);
                    const std::uint8_t* s = &px_[(static_cast<size_t>(yy) * w_ + xx) * 4];
                    double a = s[3] / 255.0;
                    acc[0] += s[0] * a * wgt, acc[1] += s[1] * a * wgt, acc[2] += s[2] * a * wgt;
                    acc[3] += a * wgt;
                    wsum += wgt;
                }
            if (wsum <= 0 || acc[3] <= 0) continue;
            // Alpha is averaged over the whole footprint, but colour only over its visible part,
            // so transparent pixels do not darken an edge.
            double a = acc[3] / wsum;
            out.setRaw(x, y, toByte(acc[0] / acc[3] / 255.0), toByte(acc[1] / acc[3] / 255.0),
                       toByte(acc[2] / acc[3] / 255.0), toByte(a));
        }
    return out;
}

Canvas Canvas::flippedX() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const std::uint8_t* s = &px_[(static_cast<size_t>(y) * w_ + (w_ - 1 - x)) * 4];
            out.setRaw(x, y, s[0], s[1], s[2], s[3]);
        }
    return out;
}

void Canvas::tint(Rgba m) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = toByte(px_[i] / 255.0 * m.r);
        px_[i + 1] = toByte(px_[i + 1] / 255.0 * m.g);
        px_[i + 2] = toByte(px_[i + 2] / 255.0 * m.b);
        px_[i + 3] = toByte(px_[i + 3] / 255.0 * m.a);
    }
}

}  // namespace content
