#pragma once
// Some of a scene's components (those that update each frame, those waiting for Start), kept in
// creation order so that a frame walks only them instead of every component of the scene.
//
// Walk visits the members in creation order while the visited callbacks add and remove
// members, as an index walk over all of the scene's components would: a member added ahead of
// the walk is visited, one removed before the walk reaches it is not, none twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class Component;

class OrderedComponents {
  public:
    void Reserve(size_t n) { entries.reserve(n); }
    // `order` is the component's creation number: unique, growing with each new component.
    void Add(std::uint64_t order, Component& component) {
        ++changes;
        if (entries.empty() || entries.back().order < order) {
            entries.push_back(Entry{order, &component});
            return;
        }
        auto at = lowerBound(order);
        if (at != entries.end() && at->order == order) return;
        entries.insert(at, Entry{order, &component});
    }
    void Remove(std::uint64_t order) {
        auto at = lowerBound(order);
        if (at == entries.end() || at->order != order) return;
        ++changes;
        entries.erase(at);
    }
    void Clear() {
        ++changes;
        entries.clear();
    }
    size_t Size() const { return entries.size(); }

    // Visits the members whose creation number is below `end`.
    template <class F>
    void Walk(std::uint64_t end, F&& visit) {
        size_t i = 0;
        while (i < entries.size() && entries[i].order < end) {
            const std::uint64_t at = entries[i].order;
            const std::uint64_t seen = changes;
            visit(*entries[i].component);
            if (changes == seen) {
                ++i;
            } else {
                auto next =
                    std::upper_bound(entries.begin(), entries.end(), at,
                                     [](std::uint64_t o, const Entry& e) { return o < e.order; });
                i = static_cast<size_t>(next - entries.begin());
            }
        }
    }

  private:
    struct Entry {
        std::uint64_t order;
        Component* component;
    };
    std::vector<Entry>::iterator lowerBound(std::uint64_t order) {
        return std::lower_bound(entries.begin(), entries.end(), order,
                                [](const Entry& e, std::uint64_t o) { return e.order < o; });
    }

    std::vector<Entry> entries;
    std::uint64_t changes = 0;  // any Add or Remove; a walk then finds its place again
};

}  // namespace Engine
