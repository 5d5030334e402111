#pragma once
// Emscripten 3.1.6 ships libc++ 14, which has no floating-point std::from_chars. The web
// build force-includes this header so the game's parsers get one that keeps the standard's
// rules: no leading space or '+', no "0x" prefix in the general format, and the value left
// untouched when nothing or an out-of-range number was read.
#include <charconv>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {
namespace catroad_from_chars {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T, class Parse>
from_chars_result parse(const char* first, const char* last, T& value, Parse strto) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return {first, errc::invalid_argument};
    const char c = *p;
    const bool starts = isDigit(c) || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
    if (!starts) return {first, errc::invalid_argument};
    std::string text(first, last);
    // strtod reads hexadecimal; from_chars in the general format stops after the "0".
    const size_t digits = static_cast<size_t>(p - first);
    if (c == '0' && digits + 1 < text.size() &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    errno = 0;
    char* end = nullptr;
    const T v = strto(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc{}};
}

}  // namespace catroad_from_chars

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return catroad_from_chars::parse(first, last, value,
                                     [](const char* s, char** e) { return std::strtod(s, e); });
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return catroad_from_chars::parse(first, last, value,
                                     [](const char* s, char** e) { return std::strtof(s, e); });
}

}  // namespace std
#endif
