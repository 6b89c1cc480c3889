#pragma once
// A picture made smaller by a factor that need not be whole, as its rows
// come: each new pixel is the average of the area of old ones it covers
// (parts of pixels counted by the part), the way a mipmap between two
// levels would look. Only a band of new rows is held at a time.
#include <cstdint>
#include <functional>
#include <vector>

namespace flx {

class RowReducer {
public:
    // Rows of the smaller picture, top-down, `band` at a time (fewer in the
    // last): straight RGBA, `newW` pixels each.
    using RowSink = std::function<void(const std::uint8_t* rows, int count)>;
    // newW <= oldW and newH <= oldH, all at least 1.
    RowReducer(int oldW, int oldH, int newW, int newH, int band, RowSink sink);

    // The next `count` rows of the old picture (oldW RGBA pixels each).
    void addRows(const std::uint8_t* rows, int count);
    // After the last old row: the rows still held go out.
    void finish();

    // A whole picture in memory (oldW x oldH RGBA) made smaller at once.
    static std::vector<std::uint8_t> reduce(const std::uint8_t* pixels, int oldW, int oldH, int newW, int newH);

private:
    struct Tap {
        int to;      // the new column
        float part;  // of the old pixel that falls in it
    };
    void addRow(const std::uint8_t* row);
    void emit();

    int oldW_, oldH_, newW_, newH_, band_;
    RowSink sink_;
    double scaleY_;           // old rows to a new one
    std::vector<Tap> taps_;   // two per old column: the new columns it falls in
    std::vector<float> across_;     // the old row reduced across, newW x 4
    std::vector<float> sums_[2];    // the new row being made, and the one after
    std::vector<std::uint8_t> out_; // new rows waiting to go
    int oldRow_ = 0, newRow_ = 0, waiting_ = 0;
    float area_;              // old pixels in one new one
};

}  // namespace flx
