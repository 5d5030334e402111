// The persistent store's file: any bytes are read whole or refused whole; what is read
// writes back to a file that reads the same. Any set of keys and values, written and read
// again, comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/prefs/PersistentStore.h"

using Engine::PersistentStore;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

void requireRoundTrip(const PersistentStore::Values& values) {
    const std::string text = PersistentStore::Serialize(values);
    PersistentStore::Values back;
    std::string error;
    require(PersistentStore::Parse(text, back, error));
    require(back == values);
    require(PersistentStore::Serialize(back) == text);
}

// The input read as records: a length byte, that many key bytes, four value bytes.
PersistentStore::Values valuesFrom(std::string_view in) {
    PersistentStore::Values values;
    while (!in.empty()) {
        size_t len = static_cast<unsigned char>(in.front()) % 24 + 1;
        in.remove_prefix(1);
        if (in.size() < len + 4) break;
        std::string key(in.substr(0, len));
        in.remove_prefix(len);
        int32_t value;
        std::memcpy(&value, in.data(), sizeof value);
        in.remove_prefix(sizeof value);
        values[key] = value;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    PersistentStore::Values values{{"kept", 1}};
    std::string error;
    if (PersistentStore::Parse(text, values, error)) {
        for (const auto& [key, value] : values) require(!key.empty());
        requireRoundTrip(values);
    } else {
        require(!error.empty() && values.empty());
    }

    requireRoundTrip(valuesFrom(text));
    return 0;
}
