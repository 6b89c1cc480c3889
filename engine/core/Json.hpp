#pragma once
// JSON text <-> Dynamic.
//
// Parsing keeps member order; integers that fit in 32 bits become ints, every
// other number a float. Equal short strings of one text may share one string
// node (strings never change in place): a parsed value, like any value tree,
// belongs to one thread at a time as a whole. Writing prints ints as ints, floats in their shortest
// round-trip form with no ".0" on whole values (so a whole float reads back as
// an int of the same value), non-finite floats as null, and keeps UTF-8 as is
// (control characters, quotes and backslashes escaped).
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Dynamic.hpp"

namespace flx {

// Malformed JSON. what() reads "<source>: line L, column C: <reason>".
class JsonError : public std::runtime_error {
public:
    JsonError(std::string source, int line, int column, std::string reason);
    const std::string& source() const noexcept { return source_; }
    int line() const noexcept { return line_; }      // from 1
    int column() const noexcept { return column_; }  // from 1, in characters
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string source_;
    int line_;
    int column_;
    std::string reason_;
};

struct Json {
    // Throws JsonError naming sourceName (usually the file path) on bad input.
    static Dynamic parse(std::string_view text, std::string_view sourceName = "<json>");
    // The same, reading a string in place (it ends in a NUL) rather than from
    // a copy of it, unless its strings hold escapes.
    static Dynamic parse(const std::string& text, std::string_view sourceName = "<json>");
    static Dynamic parse(const char* text, std::string_view sourceName = "<json>") {
        return parse(std::string_view(text), sourceName);
    }
    // Fills up to n bytes of `to` from a text: how many, 0 at its end, -1 on
    // an error.
    using ReadPiece = std::function<std::ptrdiff_t(char* to, std::size_t n)>;
    // The value a text starts with, read a piece at a time: a large file's
    // text is never held whole beside its value. What follows the value is
    // read too and left in `rest`. Nullopt, not an error, for anything but
    // plain well-formed JSON (a string with an escape included) or a read
    // that failed: read such a text whole with parse, which names any fault.
    static std::optional<Dynamic> parseLeading(const ReadPiece& read, std::string& rest);
    // Compact: no blanks, no line breaks.
    static std::string stringify(const Dynamic& value);
    // The editors' layout: one member or element per line, indented by tabs,
    // "key": value, empty containers as {} and [].
    static std::string stringifyPretty(const Dynamic& value);
    // Either layout with a chosen indent ("" = compact).
    static std::string stringify(const Dynamic& value, std::string_view indent);
};

}  // namespace flx
