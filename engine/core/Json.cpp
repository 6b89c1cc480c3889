#include "core/Json.hpp"

// Blanks (a chart's tabs and line breaks) are skipped sixteen bytes at a
// time. Only this file parses through the reader with the streams that use
// it; every x86-64 processor has SSE2.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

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
    std::vector<std::string> keys;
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
    bool put(T&& v) {
        values.emplace_back(std::forward<T>(v));
        return true;
    }
    bool open() {
        if (frames.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        frames.push_back({values.size(), keys.size()});
        return true;
    }

    // The quick pass (see Json::parse): numbers come as their text and are
    // read here, exactly, by from_chars; strings are checked as UTF-8 here
    // rather than byte by byte inside the reader. Anything out of the
    // ordinary (a number out of range, a string that is not UTF-8) ends the
    // pass, and the careful one reads the text again and names the fault.
    bool quick = false;
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        bool whole = true;
        for (const char* p = s; p < end && whole; ++p) whole = *p != '.' && *p != 'e' && *p != 'E';
        if (whole) {
            std::int64_t i = 0;
            auto r = std::from_chars(s, end, i);
            if (r.ec == std::errc() && r.ptr == end && i >= INT32_MIN && i <= INT32_MAX)
                return put(static_cast<std::int32_t>(i));
        }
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
    const char* tooBig = nullptr;  // where a number too large for a double starts
    bool validText(const char* s, rapidjson::SizeType n) const { return !quick || utf8(s, n); }

    bool Null() { return put(nullptr); }
    bool Bool(bool b) { return put(b); }
    bool Int(int i) { return put(i); }
    bool Uint(unsigned u) { return put(u); }
    bool Int64(std::int64_t i) { return put(static_cast<double>(i)); }
    bool Uint64(std::uint64_t u) { return put(static_cast<double>(u)); }
    bool Double(double d) { return put(d); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return validText(s, n) && checkText(s, n) && put(std::string(s, n));
    }
    bool StartObject() { return open(); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (!validText(s, n) || !checkText(s, n)) return false;
        keys.emplace_back(s, n);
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
        return put(std::move(rec));
    }
    bool StartArray() { return open(); }
    bool EndArray(rapidjson::SizeType) {
        Frame f = frames.back();
        frames.pop_back();
        auto first = values.begin() + static_cast<std::ptrdiff_t>(f.valueStart);
        Dynamic arr(
            std::vector<Dynamic>(std::make_move_iterator(first), std::make_move_iterator(values.end())));
        values.erase(first, values.end());
        return put(std::move(arr));
    }
};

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

Dynamic Json::parse(std::string_view text, std::string_view sourceName) {
    std::size_t skip = 0;
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        skip = 3;  // UTF-8 byte order mark

    // Read in place, never past its end: the stream answers NUL there, so the
    // UTF-8 check of a lead byte last in the text finds NULs, not the heap.
    const std::string_view buffer = text.substr(skip);
    const std::size_t length = buffer.size();
    rapidjson::Reader reader;
    {
        // The quick pass, which well-formed text (nearly all of it) passes: on
        // a copy of the text that rapidjson may write into, so that strings
        // and numbers are handed over where they stand rather than copied
        // character by character. The copy ends in a NUL, which a NUL inside
        // the text stops short of. Sixteen NULs after it: the SSE2 string scan
        // loads whole aligned 16-byte blocks, which must stay inside the copy.
        std::string copy;
        copy.reserve(length + 16);
        copy.assign(buffer);
        copy.append(16, '\0');
        rapidjson::InsituStringStream stream(copy.data());
        Builder builder;
        builder.quick = true;
        builder.values.reserve(64);
        constexpr unsigned kQuick = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
        if (reader.Parse<kQuick>(stream, builder) && stream.Tell() == length)
            return std::move(builder.values.front());
        if (builder.tooBig)
            throwAt(sourceName, buffer, static_cast<std::size_t>(builder.tooBig - copy.data()),
                    rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig));
    }
    // The careful pass: the same value where the quick one only stopped short
    // (a number as large as 1e400 is refused here, a tiny one read as 0), or
    // the error, named.
    rapidjson::MemoryStream stream(buffer.data(), length);
    Builder builder;
    // The encoding is checked here, in one pass with the syntax.
    constexpr unsigned kFlags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseValidateEncodingFlag;
    rapidjson::ParseResult ok = reader.Parse<kFlags>(stream, builder);
    if (!ok) {
        std::size_t offset = std::min(ok.Offset(), length);
        std::string reason =
            builder.tooDeep ? "Nesting too deep."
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
