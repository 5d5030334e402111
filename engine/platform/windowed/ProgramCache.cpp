/*
 * Stores linked program binaries as checked files, named by a hash of the driver and both shader
 * sources. Key makes that name, Write puts a 32-byte header before the binary, and Read hands a
 * binary back only after the header agrees with the name and the contents. Open has to come first:
 * until it has been given both a folder and a driver, Read finds nothing and Write does nothing.
 * Failures to read or write come back as an empty or false result.
 */
#include "engine/platform/windowed/ProgramCache.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

namespace Engine {
namespace {
constexpr char MAGIC[4] = {'C', 'R', 'P', 'B'};
constexpr uint32_t VERSION = 1;
// 32 bytes, numbers stored low byte first: magic at 0, version at 4, format at 8, payload length
// at 12, key check at 16, payload hash at 24. A change to this layout needs a new VERSION, so that
// older files are refused.
constexpr size_t HEADER = 4 + 4 + 4 + 4 + 8 + 8;

constexpr uint64_t BASIS = 14695981039346656037ull;
constexpr uint64_t CHECK_BASIS = 0x6a09e667f3bcc908ull;

// FNV-1a; the key check in the header uses a second basis so that a name collision is caught.
uint64_t hashOf(std::string_view text, uint64_t h) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t keyHash(std::string_view driver, std::string_view vs, std::string_view fs,
                 uint64_t basis) {
    // The zero byte marks where a part ends: without it driver "ab" with source "c" would hash the
    // same as "a" with "bc".
    uint64_t h = hashOf(driver, basis);
    h = hashOf(std::string_view("\0", 1), h);
    h = hashOf(vs, h);
    h = hashOf(std::string_view("\0", 1), h);
    return hashOf(fs, h);
}

void put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
void put64(char* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
// Over the format too: a binary handed to the driver under the wrong format is refused.
uint64_t payloadHash(uint32_t format, std::string_view payload) {
    char f[4];
    put32(f, format);
    return hashOf(payload, hashOf(std::string_view(f, 4), BASIS));
}
uint64_t get(const char* p, int n) {
    uint64_t v = 0;
    // Going through unsigned char keeps a byte such as 0x80 from being sign-extended over the
    // higher bytes.
    for (int i = 0; i < n; ++i) v |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}
}  // namespace

std::filesystem::path ProgramCache::DefaultFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // An XDG folder must be absolute; a relative one is ignored, as the standard says.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "catroad" / "programs";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::filesystem::path(home) / ".cache" / "catroad" / "programs";
    return {};
}

void ProgramCache::Open(std::filesystem::path f, std::string d) {
    if (f.empty() || d.empty()) return;
    folder = std::move(f);
    driver = std::move(d);
}

std::string ProgramCache::Key(std::string_view vs, std::string_view fs) const {
    return fmt::format("{:016x}.bin", keyHash(driver, vs, fs, BASIS));
}

std::optional<ProgramCache::Binary> ProgramCache::Read(const std::string& key,
                                                       std::string& why) const {
    why.clear();
    if (!Enabled()) return std::nullopt;
    std::ifstream in(folder / key, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < HEADER) {
        why = "the file is short";
        return std::nullopt;
    }
    const char* p = file.data();
    const uint64_t length = get(p + 12, 4);
    if (std::memcmp(p, MAGIC, 4) != 0 || get(p + 4, 4) != VERSION) {
        why = "the file is not a program binary";
        return std::nullopt;
    }
    // The payload must fill the rest of the file: a file of 100 bytes has to state 68. This also
    // bounds the reads below.
    if (length == 0 || file.size() - HEADER != length) {
        why = "the file's length does not match";
        return std::nullopt;
    }
    // The key check ties the file to its name, so a binary copied under another program's name is
    // refused.
    if (get(p + 16, 8) != hashOf(key, CHECK_BASIS) ||
        get(p + 24, 8) != payloadHash(static_cast<uint32_t>(get(p + 8, 4)),
                                      std::string_view(p + HEADER, length))) {
        why = "the file is damaged";
        return std::nullopt;
    }
    Binary b;
    b.format = static_cast<uint32_t>(get(p + 8, 4));
    b.bytes.assign(p + HEADER, p + HEADER + length);
    return b;
}

bool ProgramCache::Write(const std::string& key, const Binary& binary) const {
    // An empty binary is not stored, since Read refuses a length of zero.
    if (!Enabled() || binary.bytes.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    std::vector<char> file(HEADER + binary.bytes.size());
    char* p = file.data();
    std::memcpy(p, MAGIC, 4);
    put32(p + 4, VERSION);
    put32(p + 8, binary.format);
    put32(p + 12, static_cast<uint32_t>(binary.bytes.size()));
    put64(p + 16, hashOf(key, CHECK_BASIS));
    put64(p + 24,
          payloadHash(binary.format, std::string_view(binary.bytes.data(), binary.bytes.size())));
    std::memcpy(p + HEADER, binary.bytes.data(), binary.bytes.size());
    // A private temporary name: two games may write the same program at once.
    const std::filesystem::path target = folder / key;
    std::filesystem::path temp = target;
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the old file in one step.
    temp += fmt::format(".{}.tmp", static_cast<long>(getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        // Closing flushes the buffered bytes, so a full disk shows in the test below, before the
        // rename.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

}  // namespace Engine
