#pragma once
// The --screenshot FILE --at S requests: kept in time order; each is due on the first
// frame whose time reaches its S. Writing flips GL's bottom-up rows into a PNG.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

class Screenshots {
  public:
    void Add(std::string file, double atSeconds) {
        Shot s{std::move(file), atSeconds};
        // Stable: two shots at the same time keep the order they were asked for.
        auto pos = std::upper_bound(shots.begin() + static_cast<long>(next), shots.end(), s,
                                    [](const Shot& a, const Shot& b) { return a.at < b.at; });
        shots.insert(pos, std::move(s));
    }
    bool Pending() const { return next < shots.size(); }
    // Files due at `now`, in order; each is returned once.
    template <typename F>
    void TakeDue(double now, F&& write) {
        while (next < shots.size() && shots[next].at <= now + 1e-9) write(shots[next++].file);
    }

    // `rgba` holds `height` rows of `width` pixels, the bottom row first (glReadPixels).
    static bool WritePng(const std::string& file, int width, int height,
                         const std::vector<uint8_t>& rgba);

  private:
    struct Shot {
        std::string file;
        double at;
    };
    std::vector<Shot> shots;
    size_t next = 0;
};

}  // namespace Engine
