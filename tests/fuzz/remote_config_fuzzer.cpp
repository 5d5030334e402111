// The remote values file: any text is taken whole or refused whole, and every value taken
// reads as each kind without failing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/analytics/RemoteConfigFile.h"
#include "sdk/analytics/RemoteConfigValue.h"

namespace {

// Parses arbitrary text with ParseRemoteConfig and, if it is taken, parses it again with
// nlohmann::json as the reference. Each stored string is then wrapped in a RemoteConfigValue, and
// its readings are compared with the JSON member of the same key.
void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::map<std::string, std::string> values{{"kept", "1"}};
    std::string error;
    if (!Analytics::ParseRemoteConfig(text, values, error)) {
        require(!error.empty());
        require(values.size() == 1 && values.at("kept") == "1");
        return 0;
    }
    // Whole numbers and switches read back as written.
    const nlohmann::json doc = nlohmann::json::parse(text);
    // The seeded entry must be gone after success: {"a":1} has one member, so a leftover "kept"
    // would make two and abort.
    require(values.size() == doc.size());
    for (const auto& [key, raw] : values) {
        require(!key.empty());
        const Analytics::RemoteConfigValue v(raw, Analytics::ValueSource::Remote);
        require(v.AsString() == raw);
        require(std::isfinite(v.AsDouble()));
        const nlohmann::json& member = doc.at(key);
        // is_number_integer is also true for unsigned numbers, and the parser stores 5 as unsigned
        // but -5 as signed. Above INT64_MAX, AsLong only has to return.
        if (member.is_number_integer() && !member.is_number_unsigned())
            require(v.AsLong() == member.get<int64_t>());
        else if (member.is_number_unsigned() && member.get<uint64_t>() <= INT64_MAX)
            require(v.AsLong() == static_cast<int64_t>(member.get<uint64_t>()));
        else
            (void)v.AsLong();
        if (member.is_boolean()) require(v.AsBool() == member.get<bool>());
    }
    return 0;
}
