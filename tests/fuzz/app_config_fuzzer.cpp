// The configuration asset: any text is read whole or refused with a reason and leaves the
// record as it was; what is read turns into the SDKs' start records without surprises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/app/ApplicationConfig.h"

namespace {

// Feeds arbitrary text to ApplicationConfig::Parse and aborts through require when an expectation
// fails, which the fuzzer reports as a crash. A refused text ends the run early. An accepted one
// goes on to the Firebase defaults, then the MoPub start record, then both ToString calls.
void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ApplicationConfig config;
    // A marker value: if a refused parse had overwritten this field, the check in the failure
    // branch would abort.
    config.AdjustConfig.AppToken = "untouched";
    std::string error;
    if (!ApplicationConfig::Parse(text, config, error)) {
        require(!error.empty());
        require(config.AdjustConfig.AppToken == "untouched");
        return 0;
    }

    const auto& entries = config.FirebaseConfig.RemoteConfigEntryList;
    const auto defaults = config.FirebaseConfig.BuildRemoteConfigDefaultsForSDKInitialization();
    require(defaults.size() <= entries.size());
    for (const auto& [key, value] : defaults) {
        require(!key.empty());
        bool listed = false;
        for (const auto& e : entries) listed = listed || (e.Key && *e.Key == key);
        require(listed);
        (void)NativeSDK::FirebaseSDK::RemoteConfigValueToString(value);
    }

    auto& mopub = config.MoPubConfig;
    const NativeSDK::MoPubSDK::MoPubClientConfig& start = mopub.BuildForSDKInitialization();
    // The build must return the config's own object, not a copy, so the comparisons below read a
    // single record.
    require(&start == &mopub);
    for (const auto* ids : {&start.InterstitialAdUnitIdList, &start.RewardedMovieAdUnitIdList}) {
        require(!ids->empty() && ids->size() <= 2);
        // Two ids must differ: {A} and {A, B} pass, {A, A} aborts.
        require(ids->size() == 1 || (*ids)[0] != (*ids)[1]);
    }
    require(start.AnyAdUnitId == mopub.StageClearInterstitialAdUnitId);
    require(start.InterstitialAdUnitIdList[0] == mopub.StageClearInterstitialAdUnitId);
    require(start.RewardedMovieAdUnitIdList[0] == mopub.CoinBoostRewardedMovieAdUnitId);

    require(!config.ToString().empty());
    require(!start.ToString().empty());
    return 0;
}
