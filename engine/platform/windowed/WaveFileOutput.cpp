/*
 * Pulls mixed sound on a thread of its own, paced by the steady clock, and appends it to a WAV
 * file. Open creates the file, the constructor writes a header with zero lengths and starts the
 * thread, and the destructor stops the thread before it writes the real lengths. The mixer must
 * outlive this object, since both the thread and the destructor use it.
 */
#include "engine/platform/windowed/WaveFileOutput.h"

#include <algorithm>
#include <chrono>

#include "engine/platform/windowed/Mixer.h"

namespace Engine {
namespace {
constexpr size_t HEADER_BYTES = 44;
constexpr size_t PULL_FRAMES_MAX = 4096;

void putLe(std::FILE* f, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) std::fputc(static_cast<int>((v >> (8 * b)) & 0xff), f);
}
}  // namespace

std::unique_ptr<WaveFileOutput> WaveFileOutput::Open(Mixer& mixer,
                                                     const std::filesystem::path& path,
                                                     std::string& whyNot) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        whyNot = "cannot write the sound file " + path.string();
        return nullptr;
    }
    return std::unique_ptr<WaveFileOutput>(
        new WaveFileOutput(mixer, f, "file " + path.filename().string()));
}

WaveFileOutput::WaveFileOutput(Mixer& m, std::FILE* f, std::string n)
    : mixer(m), file(f), name(std::move(n)) {
    buffer.resize(PULL_FRAMES_MAX * static_cast<size_t>(mixer.Channels()));
    writeHeader(0);
    std::fflush(file);
    // Started last, because run uses the buffer and appends after the header.
    puller = std::thread([this] { run(); });
}

WaveFileOutput::~WaveFileOutput() {
    stopping = true;
    // framesWritten is not atomic, so it may be read here only after the thread has ended.
    puller.join();
    const uint64_t bytes = framesWritten * static_cast<uint64_t>(mixer.Channels()) * 2;
    std::fseek(file, 0, SEEK_SET);
    // Capped so that the RIFF size, 36 more than dataBytes, still fits in 32 bits.
    writeHeader(static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX - HEADER_BYTES)));
    std::fclose(file);
}

void WaveFileOutput::writeHeader(uint32_t dataBytes) {
    const auto ch = static_cast<uint32_t>(mixer.Channels());
    const auto hz = static_cast<uint32_t>(mixer.SampleRate());
    std::fwrite("RIFF", 1, 4, file);
    putLe(file, static_cast<uint32_t>(HEADER_BYTES - 8) + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    putLe(file, 16, 4);
    putLe(file, 1, 2);  // PCM
    putLe(file, ch, 2);
    putLe(file, hz, 4);
    putLe(file, hz * ch * 2, 4);
    putLe(file, ch * 2, 2);
    putLe(file, 16, 2);
    std::fwrite("data", 1, 4, file);
    putLe(file, dataBytes, 4);
}

void WaveFileOutput::run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto ch = static_cast<size_t>(mixer.Channels());
    while (!stopping) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Counting from the start rather than per pass keeps sleep errors from adding up: at 48000
        // Hz, 0.5 s makes 24000 frames due however many passes it took. A late pass catches up in
        // pieces the buffer can hold.
        const auto due = static_cast<uint64_t>(elapsed * mixer.SampleRate());
        while (framesWritten < due) {
            const auto n =
                static_cast<size_t>(std::min<uint64_t>(due - framesWritten, PULL_FRAMES_MAX));
            mixer.Mix(buffer.data(), n);
            std::fwrite(buffer.data(), sizeof(int16_t), n * ch, file);
            framesWritten += n;
        }
        std::fflush(file);  // readable while the game runs
        std::this_thread::sleep_for(std::chrono::duration<double>(PULL_SECONDS));
    }
}

}  // namespace Engine
