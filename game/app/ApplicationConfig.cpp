#include "game/app/ApplicationConfig.h"

#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"

namespace {

using AppNativeSDKClient::RemoteConfigEntry;
using AppNativeSDKClient::RemoteConfigType;
using nlohmann::json;

// Carries a reader's message up to Parse, which catches this type and no other. Readers therefore
// test a value's type before each get: the JSON library's own exceptions would pass through that
// catch.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Once set, `loaded` is not replaced here, so references to it stay good as long as the cache. A
// reference to `empty` taken earlier does not turn into the loaded record.
struct Cache {
    std::unique_ptr<ApplicationConfig> loaded;
    ApplicationConfig empty;  // answers until an asset loads
    bool failureReported = false;
};

// One cache per runtime.
Cache& cache() {
    return Engine::Runtime::Current().Get<Cache>();
}

// A missing or null field keeps the record's default.
const json* field(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return nullptr;
    // Points into the parsed document and is good only while that document lives.
    return &*it;
}

void readString(const json& obj, const char* name, const std::string& path, std::string& out) {
    const json* v = field(obj, name);
    if (!v) return;
    if (!v->is_string()) throw ConfigError(path + "." + name + " must be a string");
    out = v->get<std::string>();
}

// Keeps null apart from an empty string, which readString cannot do: a missing field gives
// nullopt, "" gives an empty string. The defaults builder relies on the difference.
std::optional<std::string> optionalString(const json& obj, const char* name,
                                          const std::string& path) {
    const json* v = field(obj, name);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw ConfigError(path + "." + name + " must be a string or null");
    return v->get<std::string>();
}

int readInt(const json& v, const std::string& path) {
    if (!v.is_number_integer()) throw ConfigError(path + " must be an integer");
    // Read at 64 bits so that 3000000000 is still whole when it meets the 32-bit limits. A literal
    // such as 2.0 counts as a float and was refused above.
    auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) throw ConfigError(path + " is out of range");
    return static_cast<int>(n);
}

const json* section(const json& doc, const char* name) {
    const json* v = field(doc, name);
    if (v && !v->is_object()) throw ConfigError(std::string(name) + " must be an object");
    return v;
}

// A missing list is no error: null tells the caller there are no entries.
const json* list(const json& obj, const char* name, const std::string& path) {
    const json* v = field(obj, name);
    if (v && !v->is_array()) throw ConfigError(path + "." + name + " must be an array");
    return v;
}

void readAdjust(const json& obj, AppNativeSDKClient::AppAdjustClientConfig& out) {
    const std::string path = "AdjustConfig";
    readString(obj, "AppToken", path, out.AppToken);
    // The level may be a name or a number from 0 up to Suppress. If the field is absent the
    // record's default stays, but a level that is present and unreadable fails the whole asset.
    if (const json* level = field(obj, "LogLevel")) {
        std::optional<Attribution::LogLevel> parsed;
        if (level->is_string())
            parsed = Attribution::ParseLogLevel(level->get<std::string>());
        else if (level->is_number_integer() && level->get<int64_t>() >= 0 &&
                 level->get<int64_t>() <= static_cast<int64_t>(Attribution::LogLevel::Suppress))
            parsed = static_cast<Attribution::LogLevel>(level->get<int64_t>());
        if (!parsed)
            throw ConfigError(path +
                              ".LogLevel must be one of Verbose, Debug, Info, Warn, Error, "
                              "Assert, Suppress");
        out.LogLevel = *parsed;
    }
    if (const json* events = list(obj, "StageClearEventList", path)) {
        for (size_t i = 0; i < events->size(); ++i) {
            const json& e = (*events)[i];
            // Gives messages an exact place, such as AdjustConfig.StageClearEventList[1].Stage for
            // the second entry.
            std::string at = fmt::format("{}.StageClearEventList[{}]", path, i);
            if (!e.is_object()) throw ConfigError(at + " must be an object");
            AppNativeSDKClient::AppAdjustClientConfig::StageClearEvent entry;
            const json* stage = field(e, "Stage");
            // Stage is required, since a missing one would otherwise pass as stage 0. A missing
            // token is accepted and stays empty.
            if (!stage) throw ConfigError(at + ".Stage is missing");
            entry.Stage = readInt(*stage, at + ".Stage");
            readString(e, "EventToken", at, entry.EventToken);
            out.StageClearEventList.push_back(std::move(entry));
        }
    }
    readString(obj, "AdImpressionEvent", path, out.AdImpressionEvent);
    readString(obj, "AdCompleteEvent", path, out.AdCompleteEvent);
}

// Names and numbers are treated differently: a misspelt name fails the whole asset, while an
// unknown number costs only its own entry later.
RemoteConfigType readType(const json& v, const std::string& at) {
    if (v.is_number_integer()) {
        // Kept as written: the defaults builder leaves out kinds it does not know.
        int64_t n = v.get<int64_t>();
        // The enum is an int underneath. Without this test 4294967296 could be cut down to 0 and
        // pass for Long.
        if (n < INT32_MIN || n > INT32_MAX) throw ConfigError(at + " is out of range");
        return static_cast<RemoteConfigType>(n);
    }
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        if (name == "Long") return RemoteConfigType::Long;
        if (name == "Double") return RemoteConfigType::Double;
        if (name == "String") return RemoteConfigType::String;
        if (name == "Boolean") return RemoteConfigType::Boolean;
    }
    throw ConfigError(at + " must be Long, Double, String, Boolean or a number");
}

void readFirebase(const json& obj, AppNativeSDKClient::AppFirebaseClientConfig& out) {
    const std::string path = "FirebaseConfig";
    const json* entries = list(obj, "RemoteConfigEntryList", path);
    if (!entries) return;
    for (size_t i = 0; i < entries->size(); ++i) {
        const json& e = (*entries)[i];
        if (e.is_null()) continue;  // an absent entry adds nothing
        // The index counts skipped nulls too, so it matches the position in the asset.
        std::string at = fmt::format("{}.RemoteConfigEntryList[{}]", path, i);
        if (!e.is_object()) throw ConfigError(at + " must be an object");
        RemoteConfigEntry entry;
        entry.Key = optionalString(e, "Key", at);
        entry.Value = optionalString(e, "Value", at);
        // Without a Type the entry stays Long, so a value of "5" with no kind becomes the integer
        // 5.
        if (const json* type = field(e, "Type")) entry.Type = readType(*type, at + ".Type");
        out.RemoteConfigEntryList.push_back(std::move(entry));
    }
}

void readMoPub(const json& obj, AppNativeSDKClient::AppMoPubClientConfig& out) {
    const std::string path = "MoPubConfig";
    readString(obj, "StageClearInterstitialAdUnitId", path, out.StageClearInterstitialAdUnitId);
    readString(obj, "ContinueInterstitialAdUnitId", path, out.ContinueInterstitialAdUnitId);
    readString(obj, "CoinBoostRewardedMovieAdUnitId", path, out.CoinBoostRewardedMovieAdUnitId);
    readString(obj, "ContinueRewardedMovieAdUnitId", path, out.ContinueRewardedMovieAdUnitId);
}

}  // namespace

const std::string& ApplicationConfig::applicationConfigAssetName() {
    static const std::string name = std::string("ApplicationConfig.") + "Production";
    return name;
}

bool ApplicationConfig::Parse(std::string_view text, ApplicationConfig& out, std::string& error) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    // The readers assign and append as they go. Filling a local record means a fault in
    // MoPubConfig cannot leave the caller with a new AdjustConfig beside old ad ids.
    ApplicationConfig read;
    try {
        // Each section is optional, so "{}" parses well and Instance caches it as a loaded, empty
        // configuration.
        if (const json* s = section(doc, "AdjustConfig")) readAdjust(*s, read.AdjustConfig);
        if (const json* s = section(doc, "FirebaseConfig")) readFirebase(*s, read.FirebaseConfig);
        if (const json* s = section(doc, "MoPubConfig")) readMoPub(*s, read.MoPubConfig);
    } catch (const ConfigError& e) {
        error = e.what();
        return false;
    }
    out = std::move(read);
    return true;
}

ApplicationConfig& ApplicationConfig::Instance() {
    Cache& c = cache();
    if (c.loaded) return *c.loaded;
    const std::string& name = applicationConfigAssetName();
    std::string error, why;
    std::optional<std::string> text = Engine::Resources::LoadText(name, why);
    // A fresh record for each attempt; it reaches the cache only if the parse succeeds.
    auto config = std::make_unique<ApplicationConfig>();
    if (!text)
        error = why == "not found" ? "the resource was not found" : why;
    else if (Parse(*text, *config, error)) {
        c.loaded = std::move(config);
        return *c.loaded;
    }
    if (!c.failureReported) {
        c.failureReported = true;
        Engine::Log::ErrorF(
            "{} could not be loaded: {}. The game runs without ads, attribution "
            "and remote configuration defaults.",
            name, error);
    }
    // The caller gets a writable record. What it changes here is not carried over to the one a
    // later attempt loads.
    return c.empty;
}

// Does not start a load itself, so it is false until a call to Instance has succeeded.
bool ApplicationConfig::IsLoaded() {
    return cache().loaded != nullptr;
}

std::string ApplicationConfig::ToString() const {
    std::string defaults;
    for (const RemoteConfigEntry& e : FirebaseConfig.RemoteConfigEntryList) {
        if (!defaults.empty()) defaults += ", ";
        // Prints the entries as configured, including those the defaults builder would leave out;
        // a missing key or value shows as null.
        defaults += fmt::format("{}={}", e.Key.value_or("null"), e.Value.value_or("null"));
    }
    return fmt::format("ApplicationConfig(AdjustConfig={}, FirebaseConfig=[{}], MoPubConfig={})",
                       AdjustConfig.ToString(), defaults, MoPubConfig.ToString());
}
