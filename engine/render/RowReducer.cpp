/*
 * Shrinks RGBA rows by splitting each old pixel between the new columns, and each old row between
 * the new rows, that it overlaps. The constructor works out the column shares once; addRow applies
 * them and adds the result to the running sums, and emit turns a full sum into bytes that wait for
 * the sink. Old rows must come in order from the top, since the row counters alone say where one
 * falls.
 */
#include "render/RowReducer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace flx {

namespace {
// Where a boundary falls within rounding of an old pixel's edge.
constexpr double EDGE = 1e-9;
}  // namespace

// The clamps keep a new pixel at least as large as an old one, so an old pixel straddles at most
// two new ones: hence two taps a column and two sums.
RowReducer::RowReducer(int oldW, int oldH, int newW, int newH, int band, RowSink sink)
    : oldW_(oldW), oldH_(oldH), newW_(std::clamp(newW, 1, oldW)), newH_(std::clamp(newH, 1, oldH)),
      band_(std::max(1, band)), sink_(std::move(sink)) {
    const double scaleX = static_cast<double>(oldW_) / newW_;
    scaleY_ = static_cast<double>(oldH_) / newH_;
    area_ = static_cast<float>(scaleX * scaleY_);
    taps_.resize(static_cast<std::size_t>(oldW_) * 2);
    for (int x = 0; x < oldW_; ++x) {
        const int c = std::min(newW_ - 1, static_cast<int>(std::floor(x / scaleX + EDGE)));
        const double edge = (c + 1) * scaleX;  // where new column c ends, in old pixels
        // From 5 columns to 2, scaleX is 2.5: old column 2 starts in new column 0, which ends at
        // 2.5, so half goes there and half to column 1. The last new column takes its pixels
        // whole, whatever the rounding.
        const float first = edge >= x + 1 - EDGE || c + 1 >= newW_ ? 1.0f : static_cast<float>(edge - x);
        taps_[static_cast<std::size_t>(x) * 2] = {c, first};
        taps_[static_cast<std::size_t>(x) * 2 + 1] = {std::min(c + 1, newW_ - 1), 1.0f - first};
    }
    across_.assign(static_cast<std::size_t>(newW_) * 4, 0.0f);
    for (auto& s : sums_) s.assign(static_cast<std::size_t>(newW_) * 4, 0.0f);
    out_.resize(static_cast<std::size_t>(band_) * newW_ * 4);
}

void RowReducer::addRows(const std::uint8_t* rows, int count) {
    for (int i = 0; i < count && oldRow_ < oldH_; ++i)
        addRow(rows + static_cast<std::size_t>(i) * oldW_ * 4);
}

void RowReducer::addRow(const std::uint8_t* row) {
    // Plain pointers and no work for a zero share: this runs for every
    // pixel of a character's sheet, in debug builds too.
    float* across = across_.data();
    std::fill(across, across + across_.size(), 0.0f);
    const Tap* tap = taps_.data();
    for (int x = 0; x < oldW_; ++x, tap += 2, row += 4) {
        float* a = across + tap[0].to * 4;
        const float p0 = row[0], p1 = row[1], p2 = row[2], p3 = row[3];
        if (tap[1].part == 0.0f) {
            a[0] += p0, a[1] += p1, a[2] += p2, a[3] += p3;
            continue;
        }
        const float k = tap[0].part, j = tap[1].part;
        float* b = across + tap[1].to * 4;
        a[0] += k * p0, a[1] += k * p1, a[2] += k * p2, a[3] += k * p3;
        b[0] += j * p0, b[1] += j * p1, b[2] += j * p2, b[3] += j * p3;
    }
    // The old row's share of the new row being made, and what spills into
    // the next one.
    const double edge = (newRow_ + 1) * scaleY_;
    const int y = oldRow_++;
    const float first = edge >= y + 1 - EDGE || newRow_ + 1 >= newH_ ? 1.0f : static_cast<float>(edge - y);
    float* now = sums_[0].data();
    float* next = sums_[1].data();
    const std::size_t n = across_.size();
    if (first == 1.0f) {
        for (std::size_t i = 0; i < n; ++i) now[i] += across[i];
    } else {
        const float rest = 1.0f - first;
        for (std::size_t i = 0; i < n; ++i) {
            now[i] += first * across[i];
            next[i] += rest * across[i];
        }
    }
    // The last new row is left to finish, so rounding in its edge cannot send it early.
    if (oldRow_ >= edge - EDGE && newRow_ + 1 < newH_) {
        emit();
        // What spilled over becomes the start of the next new row.
        std::swap(sums_[0], sums_[1]);
        std::fill(sums_[1].begin(), sums_[1].end(), 0.0f);
    }
    if (oldRow_ == oldH_) finish();
}

void RowReducer::emit() {
    std::uint8_t* dst = &out_[static_cast<std::size_t>(waiting_) * newW_ * 4];
    const float scale = 1.0f / area_;
    const float* sum = sums_[0].data();
    for (std::size_t i = 0, n = sums_[0].size(); i < n; ++i) {
        // The added half makes the cut to an integer round to nearest.
        const float v = sum[i] * scale + 0.5f;
        dst[i] = static_cast<std::uint8_t>(v < 255.0f ? v : 255.0f);
    }
    ++newRow_;
    if (++waiting_ == band_) {
        // The buffer is filled again from its start, so the sink must use the rows before it
        // returns.
        sink_(out_.data(), waiting_);
        waiting_ = 0;
    }
}

// addRow calls this on the last old row, and a second call then does nothing. Called earlier, it
// sends the waiting rows but not the unfinished one.
void RowReducer::finish() {
    if (newRow_ < newH_ && oldRow_ == oldH_) emit();
    if (waiting_ > 0) sink_(out_.data(), waiting_);
    waiting_ = 0;
}

std::vector<std::uint8_t> RowReducer::reduce(const std::uint8_t* pixels, int oldW, int oldH, int newW,
                                             int newH) {
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(newW) * newH * 4);
    constexpr int band = 64;  // new rows held before they are copied out
    RowReducer reducer(oldW, oldH, newW, newH, band, [&out, newW](const std::uint8_t* rows, int n) {
        out.insert(out.end(), rows, rows + static_cast<std::size_t>(n) * newW * 4);
    });
    reducer.addRows(pixels, oldH);
    reducer.finish();
    return out;
}

}  // namespace flx
