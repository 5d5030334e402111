/*
 * Starts the service in a chain of continuations and translates the client's calls into service
 * events and configuration reads. The dependency check comes first; success marks the client
 * ready, sets the build property and starts the remote fetch, whose completion marks it up to date
 * and calls OnComplete. A failure at either step ends the chain and goes to OnFail. The shared
 * config travels through the chain by shared_ptr, so it lives as long as a step still needs it.
 */
#include "game/analytics/FirebaseClientImplAndroid.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "sdk/analytics/AnalyticsNames.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/analytics/LocalRemoteConfig.h"

namespace NativeSDK::FirebaseSDK::FirebaseClientImpl {
namespace {

using Analytics::LocalRemoteConfig;
namespace Event = Analytics::EventName;
namespace Param = Analytics::ParameterName;

// An absent string default is left out, so the service's own empty value answers.
void passDefaultsToService(LocalRemoteConfig& remote, const RemoteConfigDefaultMap& defaults) {
    std::map<std::string, Analytics::DefaultValue> converted;
    for (const auto& [key, value] : defaults) {
        // The variant holds one of four alternatives, so once three are ruled out the final
        // std::get cannot throw. Its condition then tests the optional itself, which is how an
        // absent string gets skipped.
        if (const auto* v = std::get_if<int64_t>(&value))
            converted.emplace(key, *v);
        else if (const auto* d = std::get_if<double>(&value))
            converted.emplace(key, *d);
        else if (const auto* b = std::get_if<bool>(&value))
            converted.emplace(key, *b);
        else if (const auto& s = std::get<std::optional<std::string>>(value))
            converted.emplace(key, *s);
    }
    remote.SetDefaults(converted);
}

}  // namespace

// The continuations run on the service's thread; the log is the main thread's.
void FirebaseClientImplAndroid::postInfo(std::string text) {
    // The closure owns the text, since it runs after this function's parameter is gone.
    service.PostToMainThread([text = std::move(text)] { Engine::Log::Info(text); });
}

void FirebaseClientImplAndroid::postFail(const SharedConfig& config, std::string message) {
    // Without a handler the message is dropped; it is not logged instead.
    if (!config || !config->OnFail) return;
    // Capturing the shared config keeps OnFail alive until the main thread gets to it.
    service.PostToMainThread([config, message = std::move(message)] { config->OnFail(message); });
}

// Copies the caller's config for the later continuations. Null stays null, and the steps that use
// the config test for it. The facade bypasses this method and hands its own shared config straight
// to checkAndFixDependenciesAsync.
void FirebaseClientImplAndroid::Initialize(const FirebaseClientConfig* config,
                                           bool isProductionBuild) {
    checkAndFixDependenciesAsync(
        config ? std::make_shared<const FirebaseClientConfig>(*config) : nullptr,
        isProductionBuild);
}

void FirebaseClientImplAndroid::checkAndFixDependenciesAsync(SharedConfig config,
                                                             bool isProductionBuild) {
    // The lambda holds a raw `this`, so this object must outlive the service's thread; the facade
    // ensures that by shutting the service down before releasing its implementations.
    service.CheckAndFixDependenciesAsync(
        [this, config = std::move(config), isProductionBuild](Analytics::DependencyStatus status) {
            if (status == Analytics::DependencyStatus::Available) {
                // Ready means only that the dependencies are available; the configuration may
                // still be on its way, which isUpToDate tracks separately. On any other status
                // both flags keep their values.
                isReady.store(true, std::memory_order_release);
                setupAnalytics(isProductionBuild);
                fetchRemoteConfig(config, isProductionBuild);
            } else {
                postFail(config, fmt::format("Could not resolve all Firebase dependencies: {0}",
                                             Analytics::DependencyStatusName(status)));
            }
        });
}

void FirebaseClientImplAndroid::setupAnalytics(bool isProductionBuild) {
    const char* text = isProductionBuild ? "true" : "false";
    // The property is set before the fetch starts, so it does not depend on the fetch succeeding.
    service.SetUserProperty("is_production_build", text);
    postInfo(fmt::format("Firebase Analytics: Set property is_production_build to {0}", text));
}

void FirebaseClientImplAndroid::fetchRemoteConfig(const SharedConfig& config,
                                                  bool isProductionBuild) {
    LocalRemoteConfig& remote = service.RemoteConfig();
    // Defaults and settings are put in place before FetchAsync, so the fetch already runs with
    // them and reads have a fallback while it is pending.
    if (config && config->RemoteConfigDefaults)
        passDefaultsToService(remote, *config->RemoteConfigDefaults);
    if (!isProductionBuild) {
        // Reads the current settings and changes one field, so the others keep their values.
        Analytics::ConfigSettings settings = remote.Settings();
        settings.IsDeveloperMode = true;
        remote.SetSettings(settings);
        postInfo("FirebaseRemoteConfig entered to Developer Mode");
    }
    // `config` is a reference parameter, but capturing it by value copies the shared_ptr, which
    // keeps the handlers alive after the outer continuation returns.
    remote.FetchAsync([this, &remote, config](bool completed) {
        if (completed) {
            // A fetch can complete without succeeding. Activation is then skipped, yet the client
            // still counts as up to date and OnComplete still runs, with reads answered from the
            // values already in force.
            if (remote.LastFetch() == Analytics::LastFetchStatus::Success) remote.ActivateFetched();
            // Set after activation, so a thread that sees the flag also sees the activated values,
            // and before OnComplete, so the handler finds IsUpToDate true.
            isUpToDate.store(true, std::memory_order_release);
            if (config && config->OnComplete) config->OnComplete(*this);
        } else {
            // OnComplete is not called here, so a facade waiting on it stays with its current
            // implementation.
            postFail(config, "Could not fetch remote config");
        }
    });
}

void FirebaseClientImplAndroid::LogEventLevelStart(std::string_view levelName) {
    // The name is copied into a string, so the event does not rest on the caller's view.
    service.LogEvent(Event::LEVEL_START, {{Param::LEVEL_NAME, std::string(levelName)}});
}

void FirebaseClientImplAndroid::LogEventLevelEnd(std::string_view levelName,
                                                 std::string_view success) {
    service.LogEvent(Event::LEVEL_END, {{Param::LEVEL_NAME, std::string(levelName)},
                                        {Param::SUCCESS, std::string(success)}});
}

void FirebaseClientImplAndroid::LogEventPostScore(int64_t score, int64_t level,
                                                  const std::optional<std::string>& character) {
    // Score and level go as integers, not text. The character parameter is present even when there
    // is no character.
    service.LogEvent(
        Event::POST_SCORE,
        {{Param::SCORE, score}, {Param::LEVEL, level}, {Param::CHARACTER, character.value_or("")}});
}

void FirebaseClientImplAndroid::LogEventEarnVirtualCurrency(std::string_view virtualCurrencyName,
                                                            int64_t value) {
    service.LogEvent(
        Event::EARN_VIRTUAL_CURRENCY,
        {{Param::VIRTUAL_CURRENCY_NAME, std::string(virtualCurrencyName)}, {Param::VALUE, value}});
}

void FirebaseClientImplAndroid::LogEventSpendVirtualCurrency(std::string_view itemName,
                                                             std::string_view virtualCurrencyName,
                                                             int64_t value) {
    service.LogEvent(Event::SPEND_VIRTUAL_CURRENCY,
                     {{Param::ITEM_NAME, std::string(itemName)},
                      {Param::VIRTUAL_CURRENCY_NAME, std::string(virtualCurrencyName)},
                      {Param::VALUE, value}});
}

void FirebaseClientImplAndroid::LogEventSelectContent(std::string_view contentType,
                                                      std::string_view itemId) {
    service.LogEvent(Event::SELECT_CONTENT, {{Param::CONTENT_TYPE, std::string(contentType)},
                                             {Param::ITEM_ID, std::string(itemId)}});
}

void FirebaseClientImplAndroid::SetRemoteConfigDefaults(const RemoteConfigDefaultMap* defaults) {
    // Null leaves the service's defaults as they are.
    if (defaults) passDefaultsToService(service.RemoteConfig(), *defaults);
}

int64_t FirebaseClientImplAndroid::GetRemoteConfigValueAsLong(std::string_view key) {
    return service.RemoteConfig().GetValue(key).AsLong();
}

double FirebaseClientImplAndroid::GetRemoteConfigValueAsDouble(std::string_view key) {
    return service.RemoteConfig().GetValue(key).AsDouble();
}

std::optional<std::string> FirebaseClientImplAndroid::GetRemoteConfigValueAsString(
    std::string_view key) {
    return service.RemoteConfig().GetValue(key).AsString();
}

bool FirebaseClientImplAndroid::GetRemoteConfigValueAsBoolean(std::string_view key) {
    return service.RemoteConfig().GetValue(key).AsBool();
}

}  // namespace NativeSDK::FirebaseSDK::FirebaseClientImpl
