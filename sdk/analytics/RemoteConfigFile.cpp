/*
 * Turns the text of one JSON object into a flat map of strings, checking size, syntax and shape in
 * that order and stopping at the first problem. Numbers keep their JSON spelling, so 3.0 becomes
 * "3.0", and bools become "true" or "false".
 */
#include "sdk/analytics/RemoteConfigFile.h"

#include <nlohmann/json.hpp>

namespace Analytics {

bool ParseRemoteConfig(std::string_view text, std::map<std::string, std::string>& values,
                       std::string& error) {
    if (text.size() > REMOTE_CONFIG_MAX_BYTES) {
        error = "file is larger than 1 MiB";
        return false;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    // Collected apart, so a bad member halfway leaves `values` alone; success replaces the whole
    // map.
    std::map<std::string, std::string> read;
    for (auto& [key, value] : doc.items()) {
        if (key.empty()) {
            error = "a key is empty";
            return false;
        }
        if (value.is_string())
            read[key] = value.get<std::string>();
        else if (value.is_boolean())
            read[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_number())
            read[key] = value.dump();
        else {
            error = "the value of \"" + key + "\" is not a number, string or bool";
            return false;
        }
    }
    values = std::move(read);
    return true;
}

}  // namespace Analytics
