#pragma once
// Kinds of content a player selects; sent in snake case ("equipped_cat").
namespace AppNativeSDKClient {

enum class ContentType : int {
    EquippedCat = 0,
};

const char* ContentTypeToString(ContentType type);  // the member name, "EquippedCat"

}  // namespace AppNativeSDKClient
