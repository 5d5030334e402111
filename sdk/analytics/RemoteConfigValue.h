#pragma once
// One remote-configuration value as the service holds it (text) with its typed readings.
// Text that does not read as the requested kind gives that kind's zero.
#include <cstdint>
#include <string>

namespace Analytics {

enum class ValueSource { Static, Default, Remote };

class RemoteConfigValue {
  public:
    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, ValueSource source)
        : text(std::move(text)), source(source) {}

    int64_t AsLong() const;
    double AsDouble() const;
    const std::string& AsString() const { return text; }
    bool AsBool() const;
    ValueSource Source() const { return source; }

  private:
    std::string text;
    ValueSource source = ValueSource::Static;
};

}  // namespace Analytics
