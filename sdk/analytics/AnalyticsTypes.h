#pragma once
// Values passed to and from the local analytics service.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace Analytics {

// Outcome of the dependency check; only Available lets the service work.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// One named event parameter: text or a 64-bit integer.
struct Parameter {
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    std::string name;
    std::variant<std::string, int64_t> value;
};

// A remote-configuration default as the service takes it.
using DefaultValue = std::variant<int64_t, double, std::string, bool>;

}  // namespace Analytics
