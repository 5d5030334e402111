/*
 * Maps a content type to its member name, with "Unknown" for unlisted values.
 */
#include "game/analytics/ContentType.h"

namespace AppNativeSDKClient {

const char* ContentTypeToString(ContentType type) {
    switch (type) {
        case ContentType::EquippedCat:
            return "EquippedCat";
    }
    return "Unknown";
}

}  // namespace AppNativeSDKClient
