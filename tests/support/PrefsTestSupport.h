#pragma once
// Shared set-up for the store tests: a private temp folder, every log line captured, and
// file helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace PrefsTest {

namespace fs = std::filesystem;

inline fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "catroad-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// Gives every folder under `root` back to its owner so it can be removed.
inline void RemoveTree(const fs::path& root) {
    std::error_code ec;
    if (root.empty()) return;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Temp files of saves in `dir` ("prefs.txt.tmp", "prefs.txt.tmp-<pid>").
inline std::vector<std::string> TempFileNames(const fs::path& dir) {
    std::vector<std::string> temps;
    for (const std::string& name : FileNames(dir))
        if (name.starts_with("prefs.txt.tmp")) temps.push_back(name);
    return temps;
}

// True when permission bits hold for this process (they do not for root).
inline bool PermissionsApply(const fs::path& readOnlyDir) {
    fs::path probe = readOnlyDir / "probe";
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return true;
    std::fclose(f);
    std::error_code ec;
    fs::remove(probe, ec);
    return false;
}

// An independent bitwise CRC-32 (IEEE), for writing files the store must accept.
inline uint32_t Crc32(std::string_view s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Header and body as given, followed by a correct checksum line.
inline std::string WithChecksum(const std::string& headAndBody) {
    char line[32];
    std::snprintf(line, sizeof line, "#crc32 %08x\n", Crc32(headAndBody));
    return headAndBody + line;
}

class Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempFolder();
        ASSERT_FALSE(dir.empty());
        sink = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view text) {
            if (level == Engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Engine::Log::RemoveSink(sink);
        RemoveTree(dir);
    }
    fs::path StoreFile() const { return dir / "prefs.txt"; }

    fs::path dir;
    std::vector<std::string> errors;
    int sink = 0;
};

}  // namespace PrefsTest
