#pragma once
// The remote values file: one JSON object whose members are the keys, each a number,
// a string or a bool. Outside input, so anything else is rejected as a whole.
#include <map>
#include <string>
#include <string_view>

namespace Analytics {

inline constexpr size_t REMOTE_CONFIG_MAX_BYTES = 1 << 20;

// Fills `values` with each key's text and returns true, or returns false with `error` set
// (and `values` untouched).
bool ParseRemoteConfig(std::string_view text, std::map<std::string, std::string>& values,
                       std::string& error);

}  // namespace Analytics
