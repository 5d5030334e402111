/*
 * Reads a value's stored text as an integer, a double or a bool at the moment of asking; nothing
 * is cached. Both number readings share one strict parser that must consume the whole trimmed
 * text.
 */
#include "sdk/analytics/RemoteConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Analytics {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool readDouble(std::string_view s, double& out) {
    s = trimmed(s);
    // from_chars takes a minus but no leading plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", hence the finite check.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

int64_t RemoteConfigValue::AsLong() const {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "3.0" stops at the point and "1e3" at the e, so both go on to the double reading, which
    // gives 3 and 1000.
    if (!s.empty() && ec == std::errc() && p == s.data() + s.size()) return v;
    // "3.0" from a JSON number still counts as 3; anything fractional does not.
    double d = 0;
    // The bound lies just inside the int64_t range (about 9.223e18), so the cast cannot overflow.
    if (readDouble(text, d) && std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18)
        return static_cast<int64_t>(d);
    return 0;
}

double RemoteConfigValue::AsDouble() const {
    double d = 0;
    return readDouble(text, d) ? d : 0.0;
}

bool RemoteConfigValue::AsBool() const {
    std::string lower(trimmed(text));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true" || lower == "1" || lower == "yes" || lower == "y" || lower == "on";
}

}  // namespace Analytics
