// The JSON reader on any bytes: an error is fine, a crash or a hang is not,
// what it reads writes back to text it reads again, and read in pieces it
// reads the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Read from a copy and, as a std::string, in place: the same value or
    // the same error both ways.
    flx::Dynamic value, inPlace;
    std::string error, inPlaceError;
    try {
        value = flx::Json::parse(text, "fuzz.json");
    } catch (const flx::JsonError& e) {
        error = e.what();
    }
    try {
        inPlace = flx::Json::parse(std::string(text), "fuzz.json");
    } catch (const flx::JsonError& e) {
        inPlaceError = e.what();
    }
    if (error != inPlaceError) std::abort();
    // Read in pieces: a value only where the text starts with one, and then
    // the value the whole text gives where only blanks follow it (and an
    // error where anything else does).
    std::size_t at = 0;
    std::string rest;
    const auto leading = flx::Json::parseLeading(
        [&](char* to, std::size_t n) -> std::ptrdiff_t {
            n = std::min({n, size - at, 1 + size % 7});
            std::memcpy(to, data + at, n);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        },
        rest);
    if (leading) {
        const bool blanksAfter = rest.find_first_not_of(" \t\r\n") == std::string::npos;
        if (blanksAfter != error.empty()) std::abort();
        if (blanksAfter && flx::Json::stringify(*leading) != flx::Json::stringify(value)) std::abort();
    }
    if (!error.empty()) return 0;
    if (flx::Json::stringify(value) != flx::Json::stringify(inPlace)) std::abort();
    try {
        flx::Json::parse(flx::Json::stringify(value), "fuzz-written.json");
        flx::Json::parse(flx::Json::stringifyPretty(value), "fuzz-pretty.json");
    } catch (const flx::JsonError&) {
        std::abort();  // the writer made text its own reader refuses
    }
    return 0;
}
