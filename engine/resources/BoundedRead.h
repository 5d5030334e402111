#pragma once
// Reads a whole file that must be a regular file of at most `maxBytes`: a folder, a FIFO,
// a device or an endless stream is refused at once, with the reason, instead of being
// waited on or read without end.
#include <cstddef>
#include <filesystem>
#include <string>

namespace Engine {

enum class BoundedReadResult { Ok, Missing, Refused };

// `path` is followed if it is a link (resources and scripts may be linked in).
BoundedReadResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                  std::string& text, std::string& why);
// The same for an open descriptor that may be a pipe (stdin): stops past `maxBytes`.
BoundedReadResult ReadDescriptor(int fd, size_t maxBytes, std::string& text, std::string& why);

}  // namespace Engine
