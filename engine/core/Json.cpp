#include "core/Json.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

// The blanks between a chart's values are short runs (a line break and a few
// tabs): the reader's own SSE2 skip is a call and an alignment loop per run,
// which costs more than it saves here. Eight bytes are looked at a time
// instead, in line, with no branch per byte; strings are scanned the same way.
static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

namespace flx {
namespace {

// Eight bytes at a time: 0x80 in each byte of a word that is a blank (or, for
// special(), a byte that ends the plain run of a string: a quote, a
// backslash, a control character), exactly, with no carry between bytes.
constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull, kLow = ~kHigh;
inline __attribute__((always_inline)) std::uint64_t zeroBytes(std::uint64_t t) {
    return ~(((t & kLow) + kLow) | t) & kHigh;
}
inline __attribute__((always_inline)) std::uint64_t equalBytes(std::uint64_t w, unsigned char c) {
    return zeroBytes(w ^ (kOnes * c));
}
inline __attribute__((always_inline)) std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline __attribute__((always_inline)) std::uint64_t blankBytes(std::uint64_t w) {
    return equalBytes(w, ' ') | equalBytes(w, '\n') | equalBytes(w, '\t') | equalBytes(w, '\r');
}
inline __attribute__((always_inline)) std::uint64_t specialBytes(std::uint64_t w) {
    return equalBytes(w, '"') | equalBytes(w, '\\') | zeroBytes(w & (kOnes * 0xE0));
}
// From p, eight bytes at a time while eight are left before `limit`, to the
// first byte that ends a string's plain run (true), else to where fewer are
// left (false); the bytes passed are or'ed into `high` (bit 7 of a byte set
// for any non-ASCII).
inline __attribute__((always_inline)) bool plainRun(const char*& p, const char* limit, std::uint64_t& high) {
    while (limit - p >= 8) {
        const std::uint64_t w = load8(p);
        const std::uint64_t stop = specialBytes(w);
        if (!stop) {
            high |= w;
            p += 8;
            continue;
        }
        const int k = std::countr_zero(stop) >> 3;
        high |= w & ((std::uint64_t(1) << (8 * k)) - 1);
        p += k;
        return true;
    }
    return false;
}
inline bool blank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
inline bool special(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// The quick pass over a caller's std::string, which is never written:
// strings and numbers are read by this file's own scans (see ParseString and
// ParseNumber below) and handed over where they stand. A string that holds
// an escape ends the pass; the text is then read from a copy that may be
// written, in situ. The text ends in the string's own NUL at `end`.
struct TextStream : rapidjson::InsituStringStream {
    TextStream(const char* text, const char* end)
        : rapidjson::InsituStringStream(const_cast<char*>(text)), end_(end) {}
    const char* end_;
};

// Text that comes a piece at a time (see Json::parseLeading), held from the
// first byte not yet read on: what was read is let go as more comes. Like the
// quick pass's copy, what is held ends in NULs, so that blanks and strings
// can be looked at eight bytes at a time; a NUL before `end_` is the text's
// own. Nothing is written in place (see ParseString and ParseNumber below).
struct PieceStream {
    using Ch = char;
    static constexpr std::size_t kPiece = 64 * 1024;  // read at a time, and stays in the cache
    static constexpr std::size_t kPadding = 16;
    // Held after the blanks before a token, unless the text ends first: a
    // literal, a punctuation mark or a short number is never cut.
    static constexpr std::ptrdiff_t kLookahead = 32;

    explicit PieceStream(const Json::ReadPiece& read)
        : read_(read), capacity_(kPiece), buffer_(new char[kPiece + kPadding]) {
        src_ = end_ = buffer_.get();
        std::memset(end_, 0, kPadding);
    }

    char* src_;
    char* end_;
    bool ended = false;   // all of the text is held
    bool failed = false;  // a read failed: the text is not all there

    Ch Peek() const { return *src_; }
    Ch Take() { return *src_++; }
    std::size_t Tell() const { return given_ + static_cast<std::size_t>(src_ - buffer_.get()); }
    // Never written: the reader's in-place writes are all in functions
    // replaced for this stream.
    Ch* PutBegin() {
        RAPIDJSON_ASSERT(false);
        return nullptr;
    }
    void Put(Ch) { RAPIDJSON_ASSERT(false); }
    void Flush() { RAPIDJSON_ASSERT(false); }
    std::size_t PutEnd(Ch*) {
        RAPIDJSON_ASSERT(false);
        return 0;
    }

    // More of the text after what is held from `from` on (the bytes before
    // it let go), unless it has ended: where `from` now stands. The buffer
    // doubles when what is kept fills half of it, so a long string costs
    // its length again at most.
    char* more(char* from) {
        if (ended) return from;
        const auto held = static_cast<std::size_t>(end_ - from);
        char* start = buffer_.get();
        given_ += static_cast<std::size_t>(from - start);
        if (held * 2 > capacity_) {
            capacity_ *= 2;
            std::unique_ptr<char[]> grown(new char[capacity_ + kPadding]);
            std::memcpy(grown.get(), from, held);
            buffer_ = std::move(grown);
            start = buffer_.get();
        } else {
            std::memmove(start, from, held);
        }
        end_ = start + held;
        while (static_cast<std::size_t>(end_ - start) < capacity_) {
            const std::ptrdiff_t got = read_(end_, capacity_ - static_cast<std::size_t>(end_ - start));
            if (got <= 0) {
                ended = true;
                failed = got < 0;
                break;
            }
            end_ += got;
        }
        std::memset(end_, 0, kPadding);
        return start;
    }

private:
    const Json::ReadPiece& read_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t given_ = 0;  // bytes of the text let go before the buffer's start
};

}  // namespace
}  // namespace flx

namespace rapidjson {
// Over the quick pass's copy, padded with sixteen NULs after its end: the
// eight bytes at a blank are always inside it.
template <>
inline __attribute__((always_inline)) void SkipWhitespace(InsituStringStream& is) {
    char* p = is.src_;
    for (;;) {
        const std::uint64_t other = ~flx::blankBytes(flx::load8(p)) & flx::kHigh;
        if (other) {
            is.src_ = p + (std::countr_zero(other) >> 3);
            return;
        }
        p += 8;
    }
}

// Over a caller's text: eight bytes at a time while eight are left.
template <>
inline __attribute__((always_inline)) void SkipWhitespace(flx::TextStream& is) {
    char* p = is.src_;
    while (is.end_ - p >= 8) {
        const std::uint64_t other = ~flx::blankBytes(flx::load8(p)) & flx::kHigh;
        if (other) {
            is.src_ = p + (std::countr_zero(other) >> 3);
            return;
        }
        p += 8;
    }
    while (flx::blank(*p)) ++p;  // the NUL at the end is no blank
    is.src_ = p;
}

// Over text that comes in pieces: until a token with kLookahead bytes held
// after its start, or the end of the text.
template <>
inline __attribute__((always_inline)) void SkipWhitespace(flx::PieceStream& is) {
    char* p = is.src_;
    for (;;) {
        const std::uint64_t other = ~flx::blankBytes(flx::load8(p)) & flx::kHigh;
        if (!other) {
            p += 8;
            continue;
        }
        p += std::countr_zero(other) >> 3;
        if (is.end_ - p >= flx::PieceStream::kLookahead || is.ended) break;
        p = is.more(p);
    }
    is.src_ = p;
}

template <>
struct StreamTraits<flx::TextStream> {
    enum { copyOptimization = 1 };
};

// The flags of the quick pass (see flx::Json::parse), and of a text read in
// pieces, which ends with its first value.
constexpr unsigned kQuickParseFlags = kParseInsituFlag | kParseNumbersAsStringsFlag;
constexpr unsigned kPieceParseFlags = kQuickParseFlags | kParseStopWhenDoneFlag;

// The reader calls the skip through a member of its own that the compiler
// keeps out of line, a call for every blank run: in line here (the quick pass
// takes no comments, which is all that member adds).
template <>
template <>
inline __attribute__((always_inline)) void
Reader::SkipWhitespaceAndComments<kQuickParseFlags, InsituStringStream>(InsituStringStream& is) {
    SkipWhitespace(is);
}
template <>
template <>
inline __attribute__((always_inline)) void
Reader::SkipWhitespaceAndComments<kQuickParseFlags, flx::TextStream>(flx::TextStream& is) {
    SkipWhitespace(is);
}
template <>
template <>
inline __attribute__((always_inline)) void
Reader::SkipWhitespaceAndComments<kPieceParseFlags, flx::PieceStream>(flx::PieceStream& is) {
    SkipWhitespace(is);
}

}  // namespace rapidjson

namespace flx {

namespace {

std::string errorText(const std::string& source, int line, int column, const std::string& reason) {
    return source + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// Mostly ASCII, so eight bytes are looked at a time while they are.
bool utf8(const char* text, std::size_t n) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (!(w & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned lo = 0x80, hi = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// Whether a JSON number (well-formed, not zero) is 1 or more in size: the
// place of its first significant digit plus its exponent.
bool beyondOne(const char* s, const char* end) {
    if (*s == '-') ++s;
    long long place = 0;
    bool found = false;
    const char* p = s;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (found || *p != '0') found = true, ++place;
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9' && !found; ++p) {
            if (*p != '0')
                found = true;
            else
                --place;
        }
    while (p < end && *p != 'e' && *p != 'E') ++p;
    long long exponent = 0;
    if (p < end) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        for (; p < end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    return place + exponent > 0;
}

// The handlers called for every value: in line in the reader's loop rather
// than a call each (a chart is a hundred thousand values).
#define FLX_HOT inline __attribute__((always_inline))

// Nesting deeper than this is refused rather than risking the stack of the
// code that walks the result.
constexpr std::size_t kMaxDepth = 512;

// Builds Dynamic values from rapidjson's SAX events. Elements wait on one
// value stack until their container closes, so every array and record is
// allocated once at its final size.
struct Builder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
    struct Frame {
        std::size_t valueStart;
        std::size_t keyStart;
    };
    std::vector<Frame> frames;
    std::vector<Dynamic> values;
    // Keys waiting for their record: in the quick pass over a whole text
    // they stand in it (or its copy) until the end of the parse; otherwise
    // they are copies (a deque does not move them).
    std::vector<std::string_view> keys;
    std::deque<std::string> ownKeys;
    bool tooDeep = false;
    bool loneSurrogate = false;

    // rapidjson pairs a high surrogate escape but writes a lone low one
    // (\uDC00..\uDFFF) as bytes that are not UTF-8: refused like the other.
    bool checkText(const char* s, rapidjson::SizeType n) {
        for (rapidjson::SizeType i = 0; i + 1 < n; ++i)
            if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) {
                loneSurrogate = true;
                return false;
            }
        return true;
    }

    // Made where it is kept: no temporary to move and destroy.
    template <class T>
    FLX_HOT bool put(T&& v) {
        values.emplace_back(std::forward<T>(v));
        return true;
    }
    FLX_HOT bool open() {
        if (frames.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        frames.push_back({values.size(), keys.size()});
        return true;
    }

    // Numbers come as their text (in both passes) and are read here,
    // exactly, by from_chars. In the quick pass (see Json::parse) strings are
    // checked as UTF-8 here rather than byte by byte inside the reader.
    // Anything out of the ordinary (a number out of range, a string that is
    // not UTF-8) ends the quick pass, and the careful one reads the text
    // again and names the fault.
    bool quick = false;
    FLX_HOT bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        // Most of a chart's numbers are lanes and lengths, a few digits: read
        // here without a call. rapidjson has checked the form, so a number
        // that is all digits is whole, anything else goes to from_chars.
        const bool minus = *s == '-';
        const char* p = s + minus;
        if (end - p <= 18) {  // eighteen digits cannot overflow the sum
            std::uint64_t v = 0;
            while (p < end && static_cast<unsigned>(*p - '0') < 10)
                v = v * 10 + static_cast<unsigned>(*p++ - '0');
            if (p == end && v <= (minus ? 2147483648ull : 2147483647ull))
                return put(static_cast<std::int32_t>(minus ? 0 - v : v));
        }
        return decimal(s, end);
    }
    // A number of the quick pass over a caller's text, its form checked and
    // its digits summed (`v`, of `digits` digits) where it was scanned.
    FLX_HOT bool scannedNumber(const char* s, const char* end, bool whole, std::uint64_t v, int digits) {
        const bool minus = *s == '-';
        if (whole && digits <= 18 && v <= (minus ? 2147483648ull : 2147483647ull))
            return put(static_cast<std::int32_t>(minus ? 0 - v : v));
        return decimal(s, end);
    }
    // Any other number: a double, read exactly.
    bool decimal(const char* s, const char* end) {
        double d = 0;
        auto r = std::from_chars(s, end, d);
        if (r.ec == std::errc::result_out_of_range && r.ptr == end) {
            // Too small for a double reads as zero of its sign; too large is
            // an error (rapidjson's own reading of both is not to be trusted:
            // 4.9e-325 came out as -9e307, -1.8e308 as NaN).
            if (!beyondOne(s, end)) return put(*s == '-' ? -0.0 : 0.0);
            tooBig = s;
            return false;
        }
        if (r.ec != std::errc() || r.ptr != end) return false;
        return put(d);
    }
    // Where a number too large for a double starts (in the careful pass, in
    // a passing buffer: only whether there was one counts).
    const char* tooBig = nullptr;

    // The quick pass checks UTF-8 itself, which also refuses the bytes of a
    // lone low surrogate; the careful one has rapidjson check the input and
    // looks for those bytes only.
    FLX_HOT bool validText(const char* s, rapidjson::SizeType n) {
        return quick ? utf8(s, n) : checkText(s, n);
    }

    bool Null() { return put(nullptr); }
    bool Bool(bool b) { return put(b); }
    bool Int(int i) { return put(i); }
    bool Uint(unsigned u) { return put(u); }
    bool Int64(std::int64_t i) { return put(static_cast<double>(i)); }
    bool Uint64(std::uint64_t u) { return put(static_cast<double>(u)); }
    bool Double(double d) { return put(d); }
    // A chart repeats a few short strings thousands of times (its note
    // types, "0", ""): equal short strings of one parse share one node, the
    // last one seen under their hash. A string never changes in place, so
    // the sharing shows only to sameRef.
    std::array<Dynamic, 64> recentStrings;
    bool escaped = false;  // the quick pass over a caller's text met an escape
    FLX_HOT bool String(const char* s, rapidjson::SizeType n, bool) {
        return validText(s, n) && makeString(s, n);
    }
    // The quick pass over a caller's text: `ascii` when the scan saw no byte
    // of 0x80 or more, which needs no UTF-8 check.
    FLX_HOT bool scannedString(const char* s, std::size_t n, bool ascii) {
        return (ascii || utf8(s, n)) && makeString(s, n);
    }
    FLX_HOT bool scannedKey(const char* s, std::size_t n, bool ascii) {
        if (!ascii && !utf8(s, n)) return false;
        addKey(s, n);
        return true;
    }
    // Where the text goes by (the careful pass, text read in pieces), a key
    // waits for its record as a copy of its own.
    bool ownsKeys = false;
    FLX_HOT void addKey(const char* s, std::size_t n) {
        if (ownsKeys) {
            ownKeys.emplace_back(s, n);
            keys.emplace_back(ownKeys.back());
        } else {
            keys.emplace_back(s, n);
        }
    }
    FLX_HOT bool makeString(const char* s, std::size_t n) {
        const std::string_view text(s, n);
        if (n > 24) return put(text);
        std::size_t h = n;
        if (n)
            h = h * 31 + static_cast<unsigned char>(s[0]) * 7 + static_cast<unsigned char>(s[n - 1]) * 3 +
                static_cast<unsigned char>(s[n / 2]);
        Dynamic& recent = recentStrings[h % recentStrings.size()];
        if (!recent.isString() || recent.str() != text) recent = Dynamic(text);
        return put(recent);
    }
    bool StartObject() { return open(); }
    FLX_HOT bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (!validText(s, n)) return false;
        addKey(s, n);
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        Frame f = frames.back();
        frames.pop_back();
        Dynamic rec = Dynamic::record();
        rec.reserve(static_cast<int>(values.size() - f.valueStart));
        for (std::size_t i = f.valueStart, k = f.keyStart; i < values.size(); ++i, ++k)
            rec.set(keys[k], std::move(values[i]));  // a repeated key keeps its first place, last value
        values.resize(f.valueStart);
        keys.resize(f.keyStart);
        if (ownsKeys) ownKeys.resize(f.keyStart);
        return put(std::move(rec));
    }
    bool StartArray() { return open(); }
    FLX_HOT bool EndArray(rapidjson::SizeType) {
        Frame f = frames.back();
        frames.pop_back();
        Dynamic arr = Dynamic::arrayOfMoved(values.data() + f.valueStart, values.data() + values.size());
        while (values.size() > f.valueStart) values.pop_back();  // nulls now: nothing to free
        return put(std::move(arr));
    }
};

}  // namespace
}  // namespace flx

namespace rapidjson {
// The quick pass's strings and numbers over a caller's text, each read in
// one scan that also does what the handler would have looked at them again
// for: whether a string is all ASCII, a whole number's value. What is not
// plain JSON ends the pass, and the careful one names it.

// Up to the closing quote, eight bytes at a time; an escape ends the pass
// (the text is read again from a copy that may be written).
template <>
template <>
inline __attribute__((always_inline)) void Reader::ParseString<kQuickParseFlags>(flx::TextStream& is,
                                                                                 flx::Builder& handler,
                                                                                 bool isKey) {
    const char* const s = is.src_ + 1;  // past the opening quote
    const char* p = s;
    std::uint64_t high = 0;
    if (!flx::plainRun(p, is.end_, high))
        while (!flx::special(*p)) high |= static_cast<unsigned char>(*p++);  // a NUL comes before long
    if (RAPIDJSON_UNLIKELY(*p != '"')) {
        if (*p == '\\') handler.escaped = true;
        RAPIDJSON_PARSE_ERROR(kParseErrorStringMissQuotationMark, static_cast<std::size_t>(p - is.head_));
    }
    is.src_ = const_cast<char*>(p) + 1;
    const auto n = static_cast<std::size_t>(p - s);
    const bool ascii = !(high & flx::kHigh);
    if (RAPIDJSON_UNLIKELY(!(isKey ? handler.scannedKey(s, n, ascii) : handler.scannedString(s, n, ascii))))
        RAPIDJSON_PARSE_ERROR(kParseErrorTermination, static_cast<std::size_t>(p - is.head_));
}

// JSON's number form exactly, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?,
// scanned from `s` (the text after it ends in a NUL at the latest): where it
// ends or its fault lies, whether it is whole, its digits summed. rapidjson
// also refuses some numbers of that form as too large by rules of its own
// (0e400 among them): `large` where those could apply, hundreds of whole
// digits or an exponent past 308.
struct NumberScan {
    const char* end;
    ParseErrorCode error = kParseErrorNone;
    bool whole = true;
    bool large = false;
    std::uint64_t v = 0;  // wraps past 19 digits: then unused
    int digits = 0;
};
inline __attribute__((always_inline)) NumberScan scanNumber(const char* s) {
    auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
    NumberScan n;
    const char* p = s + (*s == '-');
    n.end = p;
    if (*p == '0') {
        ++p;
        n.digits = 1;
    } else if (digit(*p)) {
        do {
            n.v = n.v * 10 + static_cast<unsigned>(*p++ - '0');
            ++n.digits;
        } while (digit(*p));
    } else {
        n.error = kParseErrorValueInvalid;
        return n;
    }
    if (*p == '.') {
        n.whole = false;
        if (!digit(*++p)) {
            n.end = p;
            n.error = kParseErrorNumberMissFraction;
            return n;
        }
        while (digit(*p)) ++p;
    }
    n.large = n.digits > 300;
    if (*p == 'e' || *p == 'E') {
        n.whole = false;
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        if (!digit(*p)) {
            n.end = p;
            n.error = kParseErrorNumberMissExponent;
            return n;
        }
        int exponent = 0;
        for (; digit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), 100000);
        n.large = n.large || (!negative && exponent > 308);
    }
    n.end = p;
    return n;
}

// Where a number may be too large by rapidjson's rules, its own reading
// decides, as it always has.
template <>
template <>
inline __attribute__((always_inline)) void Reader::ParseNumber<kQuickParseFlags>(flx::TextStream& is,
                                                                                 flx::Builder& handler) {
    const char* const s = is.src_;
    const NumberScan n = scanNumber(s);
    if (RAPIDJSON_UNLIKELY(n.error != kParseErrorNone))
        RAPIDJSON_PARSE_ERROR(n.error, static_cast<std::size_t>(n.end - is.head_));
    if (RAPIDJSON_UNLIKELY(n.large)) {
        InsituStringStream own(const_cast<char*>(s));
        own.head_ = is.head_;
        ParseNumber<kQuickParseFlags>(own, handler);
        is.src_ = own.src_;
        return;
    }
    is.src_ = const_cast<char*>(n.end);
    if (RAPIDJSON_UNLIKELY(!handler.scannedNumber(s, n.end, n.whole, n.v, n.digits)))
        RAPIDJSON_PARSE_ERROR(kParseErrorTermination, static_cast<std::size_t>(s - is.head_));
}

// Text read in pieces, where a string or a number may be cut by the end of
// what is held: it is scanned again from its start once more is. A number
// that may be too large, like anything out of the ordinary, ends the parse
// (the whole text is then read by the careful pass).
template <>
template <>
inline __attribute__((always_inline)) void Reader::ParseString<kPieceParseFlags>(flx::PieceStream& is,
                                                                                 flx::Builder& handler,
                                                                                 bool isKey) {
    const char* s = is.src_ + 1;  // past the opening quote
    const char* p = s;
    std::uint64_t high = 0;
    for (;;) {
        // The NULs after what is held end the run at `end_` at the latest.
        flx::plainRun(p, is.end_ + flx::PieceStream::kPadding, high);
        if (p < is.end_ || is.ended) break;
        const std::ptrdiff_t scanned = p - s;
        s = is.more(const_cast<char*>(s) - 1) + 1;
        p = s + scanned;
    }
    if (RAPIDJSON_UNLIKELY(*p != '"')) RAPIDJSON_PARSE_ERROR(kParseErrorStringMissQuotationMark, is.Tell());
    is.src_ = const_cast<char*>(p) + 1;
    const auto n = static_cast<std::size_t>(p - s);
    const bool ascii = !(high & flx::kHigh);
    if (RAPIDJSON_UNLIKELY(!(isKey ? handler.scannedKey(s, n, ascii) : handler.scannedString(s, n, ascii))))
        RAPIDJSON_PARSE_ERROR(kParseErrorTermination, is.Tell());
}

template <>
template <>
inline __attribute__((always_inline)) void Reader::ParseNumber<kPieceParseFlags>(flx::PieceStream& is,
                                                                                 flx::Builder& handler) {
    NumberScan n = scanNumber(is.src_);
    while (RAPIDJSON_UNLIKELY(n.end == is.end_ && !is.ended)) {
        is.src_ = is.more(is.src_);
        n = scanNumber(is.src_);
    }
    if (RAPIDJSON_UNLIKELY(n.error != kParseErrorNone || n.large))
        RAPIDJSON_PARSE_ERROR(kParseErrorTermination, is.Tell());
    const char* const s = is.src_;
    is.src_ = const_cast<char*>(n.end);
    if (RAPIDJSON_UNLIKELY(!handler.scannedNumber(s, n.end, n.whole, n.v, n.digits)))
        RAPIDJSON_PARSE_ERROR(kParseErrorTermination, is.Tell());
}
}  // namespace rapidjson

namespace flx {
namespace {

// ---------------------------------------------------------------------------

struct Printer {
    std::string out;
    std::string_view indent;

    void newline(int depth) {
        out += '\n';
        for (int i = 0; i < depth; ++i) out += indent;
    }

    void string(const std::string& s) {
        out += '"';
        for (unsigned char c : s) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        static const char* hex = "0123456789abcdef";
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
        }
        out += '"';
    }

    void number(double f) {
        if (!std::isfinite(f)) {
            out += "null";
            return;
        }
        if (f == 0) f = 0;  // -0 prints as 0
        // Whole values print all their digits (3000000000, not 3e+09), the
        // rest in the shortest form that reads back to the same double.
        char buf[400];
        auto r = std::trunc(f) == f && std::fabs(f) < 1e21
                     ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed)
                     : std::to_chars(buf, buf + sizeof buf, f);
        out.append(buf, r.ptr);
    }

    // Iterative, so a deep value cannot overflow the stack.
    void value(const Dynamic& root) {
        struct Frame {
            const Dynamic* v;
            std::size_t next;
        };
        std::vector<Frame> stack;
        auto scalarOrOpen = [&](const Dynamic& v) {
            switch (v.type()) {
                case Dynamic::Type::Bool:
                    out += v.asBool() ? "true" : "false";
                    return;
                case Dynamic::Type::Int: {
                    char buf[16];
                    auto r = std::to_chars(buf, buf + sizeof buf, v.asInt());
                    out.append(buf, r.ptr);
                    return;
                }
                case Dynamic::Type::Float:
                    number(v.asFloat());
                    return;
                case Dynamic::Type::String:
                    string(v.str());
                    return;
                case Dynamic::Type::Array:
                    if (v.items().empty()) {
                        out += "[]";
                        return;
                    }
                    out += '[';
                    stack.push_back({&v, 0});
                    return;
                case Dynamic::Type::Record:
                    if (v.entries().empty()) {
                        out += "{}";
                        return;
                    }
                    out += '{';
                    stack.push_back({&v, 0});
                    return;
                default:
                    out += "null";
                    return;  // null, objects, functions
            }
        };
        scalarOrOpen(root);
        while (!stack.empty()) {
            Frame& f = stack.back();
            int depth = static_cast<int>(stack.size());
            bool isArray = f.v->isArray();
            std::size_t n = isArray ? f.v->items().size() : f.v->entries().size();
            if (f.next == n) {
                if (!indent.empty()) newline(depth - 1);
                out += isArray ? ']' : '}';
                stack.pop_back();
                continue;
            }
            if (f.next > 0) out += ',';
            if (!indent.empty()) newline(depth);
            std::size_t i = f.next++;
            if (isArray) {
                scalarOrOpen(f.v->items()[i]);  // may push: f is not used after this
            } else {
                const auto& e = f.v->entries()[i];
                string(e.first);
                out += ':';
                if (!indent.empty()) out += ' ';
                scalarOrOpen(e.second);
            }
        }
    }
};

[[noreturn]] void throwAt(std::string_view source, std::string_view text, std::size_t offset,
                          const std::string& reason) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {  // count characters, not UTF-8 continuation bytes
            ++column;
        }
    }
    throw JsonError(std::string(source), line, column, reason);
}

}  // namespace

JsonError::JsonError(std::string source, int line, int column, std::string reason)
    : std::runtime_error(errorText(source, line, column, reason)),
      source_(std::move(source)),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

namespace {

// The text after a UTF-8 byte order mark, if it starts with one.
std::size_t byteOrderMark(std::string_view text) {
    return text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// The careful pass: the same value where the quick one only stopped short, or
// the error, named. `skip` bytes (a byte order mark) came before `buffer`.
Dynamic carefulPass(std::string_view buffer, std::size_t skip, std::string_view sourceName) {
    // Read in place, never past its end: the stream answers NUL there, so the
    // UTF-8 check of a lead byte last in the text finds NULs, not the heap.
    const std::size_t length = buffer.size();
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(buffer.data(), length);
    detail::NodeArena arena;
    Builder builder;
    builder.ownsKeys = true;
    // The encoding is checked here, in one pass with the syntax. Numbers are
    // read as in the quick pass: rapidjson's own reading of them is not exact
    // and, for hundreds of zeros before a large negative exponent, reads
    // outside its tables.
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseValidateEncodingFlag;
    rapidjson::ParseResult ok = reader.Parse<kFlags>(stream, builder);
    if (!ok) {
        std::size_t offset = std::min(ok.Offset(), length);
        std::string reason =
            builder.tooDeep  ? "Nesting too deep."
            : builder.tooBig ? rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)
            : builder.loneSurrogate
                ? rapidjson::GetParseError_En(rapidjson::kParseErrorStringUnicodeSurrogateInvalid)
                : rapidjson::GetParseError_En(ok.Code());
        if (builder.loneSurrogate || ok.Code() == rapidjson::kParseErrorStringInvalidEncoding ||
            ok.Code() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid)
            reason += " (byte " + std::to_string(offset + skip) + ")";
        // A NUL inside the text ends rapidjson's input early: report it as such.
        if (!builder.tooDeep && offset < length && buffer[offset] == '\0')
            reason = "Unexpected NUL character.";
        throwAt(sourceName, buffer, offset, reason);
    }
    if (stream.Tell() < length) {
        // Parsing stopped at an embedded NUL with a complete value before it.
        std::size_t offset = stream.Tell();
        throwAt(sourceName, buffer, offset, "Unexpected NUL character.");
    }
    return std::move(builder.values.front());
}

// The quick pass, which well-formed text (nearly all of it) passes, over
// `stream` reading `buffer` (`start` is where the stream starts): true with
// the value in the builder, false when the careful pass must read the text
// again. A number too large for a double is named here.
template <class Stream>
bool quickPass(Stream& stream, Builder& builder, std::string_view buffer, const char* start,
               std::string_view sourceName) {
    rapidjson::Reader reader;
    builder.quick = true;
    builder.values.reserve(64);
    if (reader.Parse<rapidjson::kQuickParseFlags>(stream, builder) && stream.Tell() == buffer.size())
        return true;
    if (builder.tooBig)
        throwAt(sourceName, buffer, static_cast<std::size_t>(builder.tooBig - start),
                rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig));
    return false;
}

}  // namespace

Dynamic Json::parse(std::string_view text, std::string_view sourceName) {
    const std::size_t skip = byteOrderMark(text);
    const std::string_view buffer = text.substr(skip);
    {
        // On a copy of the text that rapidjson may write into, so that strings
        // and numbers are handed over where they stand rather than copied
        // character by character. The copy ends in a NUL, which a NUL inside
        // the text stops short of. Sixteen NULs after it: blanks are skipped
        // eight bytes at a time, which must stay inside the copy.
        std::string copy;
        copy.reserve(buffer.size() + 16);
        copy.assign(buffer);
        copy.append(16, '\0');
        rapidjson::InsituStringStream stream(copy.data());
        detail::NodeArena arena;
        Builder builder;
        if (quickPass(stream, builder, buffer, copy.data(), sourceName))
            return std::move(builder.values.front());
    }
    return carefulPass(buffer, skip, sourceName);
}

Dynamic Json::parse(const std::string& text, std::string_view sourceName) {
    const std::size_t skip = byteOrderMark(text);
    const std::string_view buffer = std::string_view(text).substr(skip);
    bool escaped;
    {
        // Over the text itself, which ends in the string's NUL: no copy, and
        // nothing written (see TextStream).
        detail::NodeArena arena;
        Builder builder;
        TextStream stream(buffer.data(), buffer.data() + buffer.size());
        if (quickPass(stream, builder, buffer, buffer.data(), sourceName))
            return std::move(builder.values.front());
        escaped = builder.escaped;
    }
    // Escapes in strings: read from a copy. Anything else the careful pass names.
    return escaped ? parse(std::string_view(text), sourceName) : carefulPass(buffer, skip, sourceName);
}

std::optional<Dynamic> Json::parseLeading(const ReadPiece& read, std::string& rest) {
    PieceStream stream(read);
    stream.src_ = stream.more(stream.src_);
    if (stream.end_ - stream.src_ >= 3 && std::memcmp(stream.src_, "\xEF\xBB\xBF", 3) == 0) stream.src_ += 3;
    rapidjson::Reader reader;
    detail::NodeArena arena;
    Builder builder;
    builder.quick = true;
    builder.ownsKeys = true;
    builder.values.reserve(64);
    if (!reader.Parse<rapidjson::kPieceParseFlags>(stream, builder) || stream.failed) return std::nullopt;
    rest.assign(stream.src_, stream.end_);
    while (!stream.ended) {
        char piece[4096];
        const std::ptrdiff_t got = read(piece, sizeof piece);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        rest.append(piece, static_cast<std::size_t>(got));
    }
    return std::move(builder.values.front());
}

std::string Json::stringify(const Dynamic& value, std::string_view indent) {
    Printer p;
    p.indent = indent;
    p.value(value);
    return std::move(p.out);
}

std::string Json::stringify(const Dynamic& value) {
    return stringify(value, "");
}
std::string Json::stringifyPretty(const Dynamic& value) {
    return stringify(value, "\t");
}

}  // namespace flx
