#pragma once
// One cat of the collection: its id (the index into every per-cat list), its name (also
// the item name in analytics) and its price in coins.
#include <cstdint>
#include <string>

namespace GameScene {

struct CatData {
    int32_t CID = 0;
    std::string CatName;
    int32_t Price = 0;
};

}  // namespace GameScene
