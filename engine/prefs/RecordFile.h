#pragma once
// An append-only record file of the data folder (JSON Lines), held to the store's rules:
// opened without following a link and without waiting on a FIFO, and only when it is a
// regular file. A line is written whole or not at all: an append that fails part way (a
// full disk) cuts the file back to its last whole line, and Open cuts off a torn last line
// left by a copy that was killed mid-write. One writer per file (the data-folder lock).
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class RecordFile {
  public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept : fd(other.fd) { other.fd = -1; }
    RecordFile& operator=(RecordFile&& other) noexcept {
        if (this != &other) {
            Close();
            fd = other.fd;
            other.fd = -1;
        }
        return *this;
    }

    // Opens (creating) `file` for appending. False with the reason when it is not a
    // regular file of its own or cannot be opened.
    bool Open(const std::filesystem::path& file, std::string& why);
    // Writes `line` and a newline; false with the reason when the line is not in the file.
    bool Append(std::string_view line, std::string& why);
    void Close();
    bool IsOpen() const { return fd >= 0; }

  private:
    int fd = -1;
    std::string buffer;  // the line and its newline, written in one call
};

}  // namespace Engine
