#pragma once
// The build's SDK settings: ad unit ids, attribution tokens and remote-configuration
// defaults, read once from the resource ApplicationConfig.Production (JSON) and cached.
// An asset that is missing or malformed is reported once, as an error; until one loads,
// Instance() answers with an empty configuration (no ad ids, no tokens, no defaults), so
// the game plays without ads and attribution, and each use tries the load again. The cache
// belongs to the installed Engine::Runtime.
#include <string>
#include <string_view>

#include "game/app/AppAdjustClientConfig.h"
#include "game/app/AppFirebaseClientConfig.h"
#include "game/app/AppMoPubClientConfig.h"

class ApplicationConfig {
  public:
    AppNativeSDKClient::AppAdjustClientConfig AdjustConfig;
    AppNativeSDKClient::AppFirebaseClientConfig FirebaseConfig;
    AppNativeSDKClient::AppMoPubClientConfig MoPubConfig;

    static ApplicationConfig& Instance();
    static constexpr bool IsProductionBuild() { return true; }
    static bool IsLoaded();

    // Reads the asset's text; on failure `error` names the problem and `out` is untouched.
    static bool Parse(std::string_view text, ApplicationConfig& out, std::string& error);

    // Tokens and ids masked.
    std::string ToString() const;

  private:
    static const std::string& applicationConfigAssetName();
};
