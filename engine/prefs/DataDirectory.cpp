/*
 * Picks the per-user data folder from the explicit argument or the user's surroundings, and
 * creates it with its parents. Resolve creates nothing; its empty result means no folder was
 * found, and Create refuses that.
 */
#include "engine/prefs/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace Engine {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No HOME (a bare service environment): the account's own home folder.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path DataDirectory::Resolve(std::string_view appName,
                                             std::string_view explicitDir) {
    // Used as given: the app name is not appended.
    if (!explicitDir.empty()) return std::filesystem::path(explicitDir);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / appName;
    }
    std::filesystem::path home = homeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / appName;
}

bool DataDirectory::Create(const std::filesystem::path& dir, std::string& error) {
    if (dir.empty()) {
        error = "no data folder";
        return false;
    }
    // Parents we may not create in usually exist already; only the result counts, and the
    // first failure explains it best.
    std::filesystem::path at, failedAt;
    int failure = 0;
    // For /a/b this tries /, /a and /a/b in turn; mode 0700 applies to the folders made here, and
    // existing ones keep theirs.
    for (const auto& part : dir) {
        at /= part;
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST && failure == 0) {
            failure = errno;
            failedAt = at;
        }
    }
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    // With no failure noted, each mkdir worked or met EEXIST, as when a plain file stands at dir
    // itself.
    if (failure != 0)
        error =
            failedAt.string() + ": " + std::error_code(failure, std::generic_category()).message();
    else
        error = dir.string() + ": not a folder";
    return false;
}

}  // namespace Engine
