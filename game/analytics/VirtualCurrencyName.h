#pragma once
// Currencies the game reports, sent by their member names exactly as written here.
namespace AppNativeSDKClient {

enum class VirtualCurrencyName : int {
    Star = 0,          // the game's coins
    Stage = 1,         // a cleared stage, spent one at a time
    AdImpression = 2,  // an ad put on screen
    AdComplete = 3,    // an ad completed
};

const char* VirtualCurrencyNameToString(VirtualCurrencyName name);

}  // namespace AppNativeSDKClient
