// The persistent store's file: any bytes are read whole or refused whole; what is read
// writes back to a file that reads the same, also when the checksum holds over any lines.
// Any set of keys and values, written and read again, comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// CRC-32 (IEEE), as the file's last line carries it.
uint32_t crc32(std::string_view s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// The input as the lines of a file with a valid header and checksum, so that mutations
// reach the line parser instead of stopping at the checksum.
std::string withValidChecksum(std::string_view body) {
    std::string text = "#kvstore 1\n";
    text += body;
    if (!body.empty() && body.back() != '\n') text += '\n';
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", crc32(text));
    text += "#crc32 ";
    text += sum;
    text += '\n';
    return text;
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

    values.clear();
    if (PersistentStore::Parse(withValidChecksum(text), values, error)) {
        requireRoundTrip(values);
    } else {
        require(!error.empty() && values.empty());
    }

    requireRoundTrip(valuesFrom(text));
    return 0;
}
