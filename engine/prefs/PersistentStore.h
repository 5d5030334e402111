#pragma once
// Integer values by string key that survive a restart. The whole set is kept in memory and
// rewritten to one text file on every Save, atomically (temp file, fsync, rename, fsync of
// the folder), so a crash at any point leaves either the old or the new file.
//
// A file that cannot be read or parsed is moved aside ("prefs.txt.corrupt-<n>") with one
// error line and the defaults apply; a folder that cannot be written is reported once and
// play goes on with the values in memory. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class PersistentStore {
  public:
    using Values = std::map<std::string, int32_t, std::less<>>;

    static constexpr std::string_view FILE_NAME = "prefs.txt";
    // A save writes "prefs.txt.tmp-<process id>", so two processes never share a temp file.
    static constexpr std::string_view TEMP_SUFFIX = ".tmp";
    static constexpr std::string_view ASIDE_SUFFIX = ".corrupt-";
    static constexpr int FORMAT_VERSION = 1;
    // Far more than a handful of keys ever needs; a bigger file is not ours.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;

    // The process-wide store the game uses.
    static PersistentStore& Instance();

    // Until Open the store lives in memory only and Save writes nothing.
    PersistentStore() = default;
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    // Forgets the values in memory and loads <dataDir>/prefs.txt. Leftover temp files of
    // interrupted saves are removed (the caller holds the data folder, so none is live). An empty
    // path keeps the store in memory. Returns false when the stored file was unusable (it has been
    // moved aside and the defaults apply).
    bool Open(const std::filesystem::path& dataDir);
    // Back to an empty, memory-only store.
    void Close();
    bool IsOpen() const { return !folder.empty(); }
    const std::filesystem::path& Folder() const { return folder; }
    std::filesystem::path FilePath() const;
    // The temp file this process's saves go through.
    std::filesystem::path TempPath() const;

    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to disk; durable when it returns true. Emits one "prefs" trace
    // event per value set since the last Save. False when the values stay in memory only
    // (also inside a batch, which writes them when it ends). A set that would make a file
    // over MAX_FILE_BYTES is not written: the next start would refuse it.
    bool Save();

    // Saves made while a batch is open trace as they come but reach the disk together, in
    // one write when the outermost batch ends: a change of several keys is all or nothing.
    class Batch {
      public:
        explicit Batch(PersistentStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PersistentStore& store;
    };

    // Runs after every save that reached the disk, for a host that must carry the file
    // further (the browser copies it into IndexedDB). Empty = none. Main thread only.
    using AfterSaveHook = std::function<void()>;
    static void SetAfterSaveHook(AfterSaveHook hook);

    // The text form of a value set, and back; Parse fills `error` with why it refused.
    static std::string Serialize(const Values& values);
    static bool Parse(std::string_view text, Values& values, std::string& error);

  private:
    void recover(const std::string& reason);
    bool write();
    void traceUnsaved();

    std::filesystem::path folder;
    Values values;
    std::vector<std::pair<std::string, int32_t>> unsaved;  // for the trace, in write order
    bool keepFile = false;    // an unusable file could not be moved aside: never overwrite it
    bool saveFailed = false;  // the last save failed and was reported
    int batchDepth = 0;
    bool batchedSave = false;  // a save came inside the open batch
};

}  // namespace Engine
