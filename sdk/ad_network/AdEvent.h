#pragma once
// One SDK event with any number of subscribers. Handlers may subscribe or unsubscribe
// from inside a handler; an entry removed during a dispatch is skipped and swept after it.
#include <functional>
#include <utility>
#include <vector>

namespace AdNetwork {

template <typename... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Unsubscribe; never 0.
    int Subscribe(Handler handler) {
        int token = nextToken++;
        handlers.push_back({token, std::move(handler)});
        return token;
    }

    void Unsubscribe(int token) {
        for (Entry& e : handlers)
            if (e.token == token) e.token = 0;
        if (dispatching == 0) sweep();
    }

    size_t SubscriberCount() const {
        size_t n = 0;
        for (const Entry& e : handlers)
            if (e.token != 0) ++n;
        return n;
    }

    // Handlers added during the dispatch wait for the next one.
    void Fire(Args... args) {
        ++dispatching;
        const size_t n = handlers.size();
        for (size_t i = 0; i < n; ++i) {
            if (handlers[i].token == 0) continue;
            // Copy: the handler may unsubscribe itself and the vector may grow.
            Handler h = handlers[i].handler;
            h(args...);
        }
        if (--dispatching == 0) sweep();
    }

    void Clear() {
        for (Entry& e : handlers) e.token = 0;
        if (dispatching == 0) sweep();
    }

  private:
    struct Entry {
        int token;
        Handler handler;
    };
    void sweep() {
        std::erase_if(handlers, [](const Entry& e) { return e.token == 0; });
    }
    std::vector<Entry> handlers;
    int nextToken = 1;
    int dispatching = 0;
};

}  // namespace AdNetwork
