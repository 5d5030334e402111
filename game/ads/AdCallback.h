#pragma once
// An ad callback that can hold several handlers, called in the order they were added
// (like a multicast delegate). A handler made from a plain function keeps that function as
// its identity, so it can be found and removed again; lambdas have no identity.
// An empty callback is "absent".
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace NativeSDK::MoPubSDK {

template <typename... Args>
class AdCallback {
  public:
    using Function = void (*)(Args...);

    AdCallback() = default;
    AdCallback(std::nullptr_t) {}
    AdCallback(Function f) {
        if (f) entries.push_back({f, f});
    }
    template <typename F>
    requires(!std::same_as<std::decay_t<F>, AdCallback> &&
             !std::same_as<std::decay_t<F>, Function> &&
             !std::same_as<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<void, std::decay_t<F>&, Args...>) AdCallback(F&& f) {
        entries.push_back({std::function<void(Args...)>(std::forward<F>(f)), nullptr});
    }

    explicit operator bool() const { return !entries.empty(); }
    size_t Count() const { return entries.size(); }

    // Each handler gets its own copy of the arguments.
    void operator()(Args... args) const {
        for (size_t i = 0; i < entries.size(); ++i) entries[i].call(args...);
    }

    AdCallback& operator+=(const AdCallback& other) {
        entries.insert(entries.end(), other.entries.begin(), other.entries.end());
        return *this;
    }
    friend AdCallback operator+(AdCallback a, const AdCallback& b) {
        a += b;
        return a;
    }

    // Removes the last handler made from `f`; false when there is none.
    bool Remove(Function f) {
        for (size_t i = entries.size(); i-- > 0;) {
            if (entries[i].identity == f) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    size_t CountOf(Function f) const {
        size_t n = 0;
        for (const Entry& e : entries)
            if (e.identity == f) ++n;
        return n;
    }

    // Text form for the call log: "null" when absent, else the number of handlers.
    std::string ToString() const {
        return entries.empty() ? std::string("null") : fmt::format("Action[{}]", entries.size());
    }

  private:
    struct Entry {
        std::function<void(Args...)> call;
        Function identity;
    };
    std::vector<Entry> entries;
};

// The four callbacks of an ad request; every argument is passed by value.
using AdReadyCallback = AdCallback<std::string /*adUnitId*/>;
using AdFailCallback = AdCallback<std::string /*adUnitId*/, std::string /*error*/>;
using AdCloseCallback = AdCallback<std::string /*adUnitId*/>;
using AdRewardCallback =
    AdCallback<std::string /*adUnitId*/, std::optional<std::string> /*label*/, float /*amount*/>;

}  // namespace NativeSDK::MoPubSDK
