/*
 * Turns the settings of a run into JSON and back, and looks after the store text and log kept with
 * them. Options and ApplyOptions share their keys, so a key added to one needs adding to the
 * other. On the way back texts and prefs pass through ParseCommandLine, while offline and the
 * store are checked here. StoreText takes the progress when a run starts, and ApplyOptions hands
 * it back for the replay to write out. KeepPreviousRun has to run before the new files are opened,
 * because LogFile::Open empties whatever is at its path.
 */
#include "game/app/RunRecord.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/prefs/PersistentStore.h"
#include "engine/resources/BoundedRead.h"
#include "game/app/CommandLine.h"

namespace RunRecord {

// The two files move independently: if only the log exists, the older previous replay stays where
// it is. Errors are dropped, so a failed rename does not stop the launch.
void KeepPreviousRun(const std::filesystem::path& dir) {
    std::error_code ec;
    for (auto [from, to] :
         {std::pair{REPLAY_FILE, PREVIOUS_REPLAY_FILE}, std::pair{LOG_FILE, PREVIOUS_LOG_FILE}}) {
        if (std::filesystem::exists(dir / from, ec))
            std::filesystem::rename(dir / from, dir / to, ec);
    }
}

nlohmann::json Options(const AppOptions& o, const std::string& language, const std::string& country,
                       const std::string& storeText) {
    nlohmann::json prefs = nlohmann::json::array();
    // A list of pairs, unlike an object, keeps the order and any repeated key.
    for (const auto& [key, value] : o.prefs) prefs.push_back({key, value});
    return {{"lang", language},
            {"country", country},
            {"offline", o.offline},
            {"ads", o.ads},
            {"autoplay", o.autoplay},
            {"logLevel", o.logLevel},
            {"remoteConfig", o.remoteConfig},
            {"prefs", std::move(prefs)},
            {"store", storeText}};
}

namespace {

// Each value goes back through the command line's own checks.
bool viaCommandLine(AppOptions& o, const std::string& flag, const std::string& value,
                    std::string& error) {
    // The parser skips the program name, so one has to stand first. It fills fresh options, and
    // only the field of this flag is copied below; copying them all would reset the others to
    // their defaults.
    const char* argv[] = {"catroad", flag.c_str(), value.c_str()};
    CommandLineResult r = ParseCommandLine(3, argv);
    if (!r.error.empty()) {
        error = r.error;
        return false;
    }
    const AppOptions& p = r.options;
    if (flag == "--lang") o.lang = p.lang;
    if (flag == "--country") o.country = p.country;
    if (flag == "--ads") o.ads = p.ads;
    if (flag == "--autoplay") o.autoplay = p.autoplay;
    if (flag == "--log-level") o.logLevel = p.logLevel;
    if (flag == "--remote-config") o.remoteConfig = p.remoteConfig;
    // Prefs come one per call and add up, after those already given; the other flags replace the
    // old value.
    if (flag == "--pref") o.prefs.insert(o.prefs.end(), p.prefs.begin(), p.prefs.end());
    return true;
}

}  // namespace

// Options are changed while the checks are still running, so after false they may be half applied
// and the caller must drop them.
bool ApplyOptions(const nlohmann::json& rec, AppOptions& o, std::string& storeText,
                  std::string& error) {
    if (!rec.is_object()) {
        error = "the settings are not an object";
        return false;
    }
    // A missing key counts as an empty text and succeeds; only a value of another type is an
    // error.
    auto textOf = [&](const char* key, std::string& out) {
        auto it = rec.find(key);
        if (it == rec.end()) {
            out.clear();
            return true;
        }
        if (!it->is_string()) {
            error = fmt::format("the setting \"{}\" is not a text", key);
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    const std::pair<const char*, const char*> flags[] = {{"lang", "--lang"},
                                                         {"country", "--country"},
                                                         {"ads", "--ads"},
                                                         {"autoplay", "--autoplay"},
                                                         {"logLevel", "--log-level"},
                                                         {"remoteConfig", "--remote-config"}};
    for (auto [key, flag] : flags) {
        std::string v;
        if (!textOf(key, v)) return false;
        // An empty text leaves the option as the caller gave it.
        if (v.empty()) continue;
        if (!viaCommandLine(o, flag, v, error)) return false;
    }
    // The host answered "" for a locale without a country: that too is kept.
    if (auto it = rec.find("country"); it != rec.end() && it->is_string() && it->empty())
        o.country.clear();
    if (auto it = rec.find("offline"); it != rec.end()) {
        if (!it->is_boolean()) {
            error = "the setting \"offline\" is not true or false";
            return false;
        }
        // Set in both directions: a recorded false also overrides an offline given for the replay.
        o.offline = it->get<bool>();
    }
    if (auto it = rec.find("prefs"); it != rec.end()) {
        if (!it->is_array()) {
            error = "the setting \"prefs\" is not a list";
            return false;
        }
        for (const auto& p : *it) {
            // The order matters: type and size are checked before the entries are indexed, since
            // reading past the end of a const array is undefined.
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_number_integer()) {
                error = "an entry of \"prefs\" is not [key, value]";
                return false;
            }
            // The entry ["k", 3] becomes the argument "k=3".
            if (!viaCommandLine(o, "--pref",
                                fmt::format("{}={}", p[0].get<std::string>(), p[1].dump()), error))
                return false;
        }
    }
    if (!textOf("store", storeText)) return false;
    // The same cap StoreText reads with, so a store text it returned fits again.
    if (storeText.size() > Engine::PersistentStore::MAX_FILE_BYTES) {
        error = "the recorded store is larger than a store file may be";
        return false;
    }
    return true;
}

std::string StoreText(const std::filesystem::path& dir) {
    if (dir.empty()) return "";
    std::string text, why;
    if (Engine::ReadRegularFile(dir / Engine::PersistentStore::FILE_NAME,
                                Engine::PersistentStore::MAX_FILE_BYTES, text,
                                why) != Engine::BoundedReadResult::Ok)
        return "";
    return text;
}

LogFile::~LogFile() {
    if (file) std::fclose(file);
}

bool LogFile::Open(const std::filesystem::path& path) {
    file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Line buffering hands each finished line to the system, so a crash loses little of the log.
    // It has to be set before the first write.
    std::setvbuf(file, nullptr, _IOLBF, 1 << 14);
    return true;
}

void LogFile::Write(std::string_view level, std::string_view text) {
    if (!file || cut) return;
    if (written + static_cast<long>(text.size()) > MAX_BYTES) {
        // Once a line does not fit, later ones are dropped too, even short ones, so the log ends
        // at one point and has no gaps in the middle.
        cut = true;
        std::fputs("[log cut here: the file is full]\n", file);
        std::fflush(file);
        return;
    }
    written += std::fprintf(file, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
                            static_cast<int>(text.size()), text.data());
}

}  // namespace RunRecord
