/*
 * Keeps integers by key in memory and mirrors them to one text file with a version header and a
 * closing checksum. Open reads and parses that file, and recover tries to move aside one it cannot
 * use, so that defaults apply. Setters and deletes change memory only; Save writes the whole map
 * to a temp file and renames it over the old one, or leaves that to the outermost Batch. If the
 * bad file could not be moved, keepFile blocks writing until the store is closed. The unsaved list
 * feeds the trace alone and never decides what is written.
 */
#include "engine/prefs/PersistentStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/prefs/StoreState.h"

namespace Engine {
namespace {

// Header and footer lines start with '#', which keys always escape.
constexpr std::string_view MAGIC = "#kvstore ";
constexpr std::string_view SUM_TAG = "#crc32 ";

// Built at compile time: entry i is the remainder for the byte i, worked low bit first to match
// the right shifts in crc32.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> CRC_TABLE = makeCrcTable();

uint32_t crc32(std::string_view s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string errnoText(int e) {
    return std::error_code(e, std::generic_category()).message();
}

// Keys are written as one token: spaces, control bytes, '%' and '#' become %XX.
bool needsEscape(unsigned char c) {
    return c <= 0x20 || c == 0x7F || c == '%' || c == '#';
}
// Bytes from 0x80 up pass through, so UTF-8 keys stay readable; "a b" becomes a%20b and "50%"
// becomes 50%25.
void appendEscaped(std::string& out, std::string_view key) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (unsigned char c : key) {
        if (needsEscape(c)) {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Accepts only what appendEscaped writes: a raw byte that needs escaping, lower-case hex, or an
// escape for a byte that needs none (%41 for A) makes it fail. So does an empty key, which SetInt
// never stores.
bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c != '%') {
            if (needsEscape(c)) return false;
            out += static_cast<char>(c);
            continue;
        }
        if (i + 2 >= in.size()) return false;
        int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        unsigned char d = static_cast<unsigned char>(hi * 16 + lo);
        if (!needsEscape(d)) return false;  // one spelling per key
        out += static_cast<char>(d);
        i += 2;
    }
    return !out.empty();
}

// The whole text must be the number: 12x stops before the end, a leading space or plus sign is not
// accepted, and an overflowing value gives an error code instead of wrapping.
template <typename T>
bool parseNumber(std::string_view s, T& v, int base = 10) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    return ec == std::errc() && p == s.data() + s.size();
}

// write may take only part of the data, so the rest is offered again; on false, errno still holds
// the reason for the caller.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes a rename or unlink in `dir` durable. Some file systems cannot sync a folder; that
// is not a failure of ours.
bool syncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc = ::fsync(fd);
    int e = errno;
    ::close(fd);
    if (rc != 0 && e != EINVAL && e != ENOTSUP) {
        errno = e;
        return false;
    }
    return true;
}

enum class ReadResult { Ok, Missing, Failed };

// Missing means only that no such file exists, which Open treats as a first start. A link, a
// folder, an oversized file or a read error is Failed and sends Open to recover.
ReadResult readFile(const std::filesystem::path& path, std::string& text, std::string& why) {
    // Never waits on a FIFO in its place: it is refused below as not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = "cannot be read: " + errnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return ReadResult::Failed;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > PersistentStore::MAX_FILE_BYTES) {
        ::close(fd);
        why = "too large";
        return ReadResult::Failed;
    }
    text.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "cannot be read: " + errnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > PersistentStore::MAX_FILE_BYTES) {
            why = "too large";
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// "prefs.txt.tmp" (older builds) and "prefs.txt.tmp-<pid>"; only plain files and links
// are ours to remove.
void removeLeftoverTemps(const std::filesystem::path& folder) {
    std::string prefix(PersistentStore::FILE_NAME);
    prefix += PersistentStore::TEMP_SUFFIX;
    std::error_code ec;
    bool removed = false;
    // The pid in a name is not compared with running processes, so the folder must be in use by
    // this process alone.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name != prefix && !name.starts_with(prefix + "-")) continue;
        const auto type = e.symlink_status(ec).type();
        if (type != std::filesystem::file_type::regular &&
            type != std::filesystem::file_type::symlink)
            continue;
        if (::unlink(e.path().c_str()) == 0) removed = true;
    }
    if (removed) syncFolder(folder);
}

PersistentStore::AfterSaveHook& afterSaveHook() {
    return Runtime::Current().Store().afterSave;
}

}  // namespace

void PersistentStore::SetAfterSaveHook(AfterSaveHook hook) {
    afterSaveHook() = std::move(hook);
}

PersistentStore& PersistentStore::Instance() {
    return Runtime::Current().Store().store;
}

std::filesystem::path PersistentStore::FilePath() const {
    return folder.empty() ? std::filesystem::path() : folder / FILE_NAME;
}

std::filesystem::path PersistentStore::TempPath() const {
    if (folder.empty()) return {};
    std::filesystem::path temp = FilePath();
    // Appended to the name, not added as a new path part: the temp file sits in the same folder,
    // which keeps the rename on one file system.
    temp += std::string(TEMP_SUFFIX) + "-" + std::to_string(::getpid());
    return temp;
}

// Drops unsaved changes without writing them. batchDepth is left alone, because a Batch still
// alive will lower it in its destructor.
void PersistentStore::Close() {
    folder.clear();
    values.clear();
    unsaved.clear();
    keepFile = false;
    saveFailed = false;
    batchedSave = false;
}

// False means the old file could not be used, not that the store is unusable: it then holds no
// values, and GetInt returns the caller's defaults.
bool PersistentStore::Open(const std::filesystem::path& dataDir) {
    Close();
    if (dataDir.empty()) return true;  // nowhere to keep it: memory only
    folder = dataDir;
    const std::filesystem::path file = FilePath();

    // A temp file is only ever a save that did not reach its rename: the real file is intact.
    removeLeftoverTemps(folder);

    std::string text, why;
    switch (readFile(file, text, why)) {
        case ReadResult::Missing:
            return true;
        case ReadResult::Failed:
            recover(why);
            return false;
        case ReadResult::Ok:
            break;
    }
    Values loaded;
    if (!Parse(text, loaded, why)) {
        recover(why);
        return false;
    }
    values = std::move(loaded);
    return true;
}

void PersistentStore::recover(const std::string& reason) {
    const std::filesystem::path file = FilePath();
    std::error_code ec;
    // Looks for the first unused number, because rename would replace a file set aside earlier;
    // even a dangling link counts as taken. A status error or a failed rename ends the loop with
    // its cause in ec for the log.
    for (int n = 1;; ++n) {
        std::filesystem::path aside = file;
        aside += std::string(ASIDE_SUFFIX) + std::to_string(n);
        if (std::filesystem::symlink_status(aside, ec).type() !=
            std::filesystem::file_type::not_found) {
            if (!ec) continue;  // taken: try the next number
        } else {
            std::filesystem::rename(file, aside, ec);
            if (!ec) {
                syncFolder(folder);
                Log::ErrorF("Persistent store: {} is unusable ({}); moved it to {}, defaults apply",
                            file.string(), reason, aside.filename().string());
                return;
            }
        }
        break;
    }
    // Overwriting a file we could not move would lose whatever it still holds.
    keepFile = true;
    Log::ErrorF(
        "Persistent store: {} is unusable ({}) and cannot be moved aside ({}); defaults apply "
        "and progress is kept in memory only",
        file.string(), reason, ec.message());
}

int32_t PersistentStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void PersistentStore::SetInt(std::string_view key, int32_t value) {
    if (key.empty()) {
        Log::Error("Persistent store: a value with an empty key was not stored");
        return;
    }
    auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), value);
    else
        it->second = value;
    unsaved.emplace_back(std::string(key), value);
}

bool PersistentStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void PersistentStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) values.erase(it);
}

void PersistentStore::DeleteAll() {
    values.clear();
}

// Inside a batch, false means not written yet, not that writing failed. The trace is emitted at
// the call either way, so it depends neither on batching nor on the disk.
bool PersistentStore::Save() {
    if (batchDepth > 0) {
        batchedSave = true;
        traceUnsaved();
        return false;
    }
    const bool durable = write();
    traceUnsaved();
    return durable;
}

PersistentStore::Batch::Batch(PersistentStore& s) : store(s) {
    ++store.batchDepth;
}

PersistentStore::Batch::~Batch() {
    // With two nested batches and three saves, the inner end lowers the depth to 1 and returns,
    // and the outer end writes once. If no Save was asked for, nothing is written.
    if (--store.batchDepth > 0 || !store.batchedSave) return;
    store.batchedSave = false;
    store.write();
}

void PersistentStore::traceUnsaved() {
    if (Trace::Enabled())
        for (const auto& [key, value] : unsaved)
            Trace::Emit("prefs", {{"key", key}, {"value", value}});
    // Cleared with tracing off as well, or the list would grow with each set.
    unsaved.clear();
}

// The data is synced before the rename and the folder after it, so after a crash the name leads to
// the old contents or the new ones, not to a half-written file. The first error is the one kept
// and logged.
bool PersistentStore::write() {
    if (!IsOpen() || keepFile) return false;
    const std::filesystem::path file = FilePath();
    const std::filesystem::path temp = TempPath();
    const std::string text = Serialize(values);
    int err = 0;
    std::string why;
    // The same limit as in readFile, so a save cannot replace a good file with one the next Open
    // would set aside.
    if (text.size() > MAX_FILE_BYTES) {
        why = "the values would make a file the store refuses to read";
    } else {
        int fd = ::open(temp.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            err = errno;
        } else {
            if (!writeAll(fd, text) || ::fsync(fd) != 0) err = errno;
            if (::close(fd) != 0 && err == 0) err = errno;
            if (err == 0 && ::rename(temp.c_str(), file.c_str()) != 0) err = errno;
            if (err == 0 && !syncFolder(folder)) err = errno;
            // If only the folder sync failed, the rename has already used up the temp name; the
            // new file stays and this finds nothing to remove.
            if (err != 0) ::unlink(temp.c_str());
        }
        if (err != 0) why = errnoText(err);
    }
    const bool durable = why.empty();
    if (!durable && !saveFailed)
        Log::ErrorF("Persistent store: cannot save to {} ({}); progress is kept in memory only",
                    folder.string(), why);
    saveFailed = !durable;
    if (durable && afterSaveHook()) afterSaveHook()();
    return durable;
}

std::string PersistentStore::Serialize(const Values& values) {
    std::string out;
    out.reserve(32 + values.size() * 32);
    out += MAGIC;
    out += std::to_string(FORMAT_VERSION);
    out += '\n';
    for (const auto& [key, value] : values) {
        appendEscaped(out, key);
        out += ' ';
        out += std::to_string(value);
        out += '\n';
    }
    char sum[8];
    auto [p, ec] = std::to_chars(sum, sum + sizeof sum, crc32(out), 16);
    (void)ec;  // eight hex digits always fit
    out += SUM_TAG;
    // Pads to eight digits, as Parse demands: 1a2b uses 4 of the 8, so four zeros give 00001a2b.
    out.append(sizeof sum - static_cast<size_t>(p - sum), '0');
    out.append(sum, p);
    out += '\n';
    return out;
}

// Refuses the whole text at the first fault and leaves out empty. The version is checked before
// the checksum so that an unknown format is reported as such, and the checksum before the lines so
// that damage is found before any value is read.
bool PersistentStore::Parse(std::string_view text, Values& out, std::string& error) {
    out.clear();
    auto fail = [&](std::string why) {
        error = std::move(why);
        out.clear();
        return false;
    };
    if (text.empty()) return fail("empty");
    const size_t eol = text.find('\n');
    const std::string_view header = text.substr(0, eol);
    if (!header.starts_with(MAGIC)) return fail("not a store file");
    int version = 0;
    const std::string_view versionText = header.substr(MAGIC.size());
    if (!parseNumber(versionText, version) || version != FORMAT_VERSION)
        return fail("unsupported version '" + std::string(versionText) + "'");
    // Without any newline eol is npos; such a text is refused here, so eol is a real position from
    // now on.
    if (text.back() != '\n') return fail("truncated");

    // The last line carries the checksum of everything before it.
    const size_t sumAt = text.rfind('\n', text.size() - 2) + 1;
    // A header alone has no earlier newline: rfind gives npos, adding 1 wraps to 0, and 0 is not
    // past eol. A store without entries has sumAt at eol + 1, which passes, and the loop below
    // does not run.
    if (sumAt <= eol) return fail("truncated");
    const std::string_view sumLine = text.substr(sumAt, text.size() - 1 - sumAt);
    if (!sumLine.starts_with(SUM_TAG)) return fail("truncated");
    const std::string_view sumText = sumLine.substr(SUM_TAG.size());
    uint32_t stored = 0;
    if (sumText.size() != 8 || !parseNumber(sumText, stored, 16)) return fail("bad checksum line");
    if (crc32(text.substr(0, sumAt)) != stored) return fail("checksum mismatch");

    std::string key;
    int lineNo = 1;
    for (size_t at = eol + 1; at < sumAt;) {
        const size_t next = text.find('\n', at);
        const std::string_view line = text.substr(at, next - at);
        at = next + 1;
        ++lineNo;
        const size_t space = line.find(' ');
        int32_t value = 0;
        if (space == std::string_view::npos || !unescape(line.substr(0, space), key) ||
            !parseNumber(line.substr(space + 1), value))
            return fail("bad line " + std::to_string(lineNo));
        // Serialize writes a key once, so a repeat is refused rather than letting one of the two
        // values win.
        if (!out.emplace(key, value).second)
            return fail("duplicate key on line " + std::to_string(lineNo));
    }
    return true;
}

}  // namespace Engine
