/*
 * Maps each currency to its reported name. The switch has no default, so a compiler can warn about
 * an unlisted member; other values give "Unknown".
 */
#include "game/analytics/VirtualCurrencyName.h"

namespace AppNativeSDKClient {

const char* VirtualCurrencyNameToString(VirtualCurrencyName name) {
    switch (name) {
        case VirtualCurrencyName::Star:
            return "Star";
        case VirtualCurrencyName::Stage:
            return "Stage";
        case VirtualCurrencyName::AdImpression:
            return "AdImpression";
        case VirtualCurrencyName::AdComplete:
            return "AdComplete";
    }
    return "Unknown";
}

}  // namespace AppNativeSDKClient
