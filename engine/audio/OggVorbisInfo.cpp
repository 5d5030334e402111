/*
 * Walks an Ogg stream in memory page by page, using each page's segment table to find its body and
 * the next page. Read takes the format from the first page and the length from the last usable
 * position of the same stream. CommentsFit is a separate pass that joins the second packet and
 * checks the lengths inside it. Neither needs the other to have run.
 */
#include "engine/audio/OggVorbisInfo.h"

#include <cstring>
#include <vector>

namespace Engine {
namespace {
// The fixed part of a page header; its last byte, at 26, says how many segment lengths follow.
constexpr size_t PAGE_HEADER = 27;
// All bits set marks a page on which no packet ends, so it carries no position.
constexpr uint64_t NO_GRANULE = ~0ull;

uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t le64(const uint8_t* p) {
    return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}
}  // namespace

// The result is cleared first, but may be partly filled when false is returned.
bool OggVorbisInfo::Read(const uint8_t* b, size_t size, OggVorbisInfo& out) {
    out = OggVorbisInfo{};
    size_t pos = 0;
    bool first = true;
    uint32_t serial = 0;
    bool haveGranule = false;
    while (pos + PAGE_HEADER <= size) {
        const uint8_t* page = b + pos;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) break;
        const size_t segments = page[26];
        if (pos + PAGE_HEADER + segments > size) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[PAGE_HEADER + i];
        const size_t bodyAt = pos + PAGE_HEADER + segments;
        if (bodyAt + body > size) break;  // a cut-off page counts for nothing
        const uint32_t pageSerial = le32(page + 14);
        if (first) {
            // The identification header: packet type 1, "vorbis", version 0, channels, rate.
            const uint8_t* id = b + bodyAt;
            // 16 bytes reach just past the sample rate, which occupies bytes 12 to 15.
            if (body < 16 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 ||
                le32(id + 7) != 0)
                return false;
            out.channels = id[11];
            out.sampleRate = static_cast<int>(le32(id + 12));
            if (out.channels < 1 || out.sampleRate <= 0) return false;
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial) {
            const uint64_t granule = le64(page + 6);
            if (granule != NO_GRANULE) {
                // Later pages overwrite earlier ones: positions 0, 44100 and 88200 leave 88200
                // frames, 2 seconds at 44100 Hz.
                out.frames = granule;
                haveGranule = true;
            }
        }
        pos = bodyAt + body;
    }
    return !first && haveGranule;
}

bool OggVorbisInfo::CommentsFit(const uint8_t* b, size_t size) {
    // Packets of the first stream, joined from their page segments, up to the second.
    std::vector<uint8_t> packet;
    // Counts the finished packets of the first stream; while it is 1, the segments passing by
    // belong to the comment header.
    int done = 0;
    size_t pos = 0;
    bool first = true;
    uint32_t serial = 0;
    while (done < 2 && pos + PAGE_HEADER <= size) {
        const uint8_t* page = b + pos;
        if (std::memcmp(page, "OggS", 4) != 0) return false;
        const size_t segments = page[26];
        if (pos + PAGE_HEADER + segments > size) return false;
        size_t at = pos + PAGE_HEADER + segments;
        const uint32_t pageSerial = le32(page + 14);
        if (first) serial = pageSerial;
        first = false;
        // Stops as soon as the second packet ends, since the third may begin on the same page and
        // must not be appended.
        for (size_t i = 0; i < segments && done < 2; ++i) {
            const size_t len = page[PAGE_HEADER + i];
            if (at + len > size) return false;
            if (pageSerial == serial && done == 1)
                packet.insert(packet.end(), b + at, b + at + len);
            at += len;
            // A segment shorter than 255 ends a packet: 600 bytes are stored as 255, 255, 90, and
            // 510 as 255, 255, 0. A packet without such an end goes on in the next page.
            if (len < 255 && pageSerial == serial) ++done;
        }
        // Summed afresh because the loop above may have stopped before the end of the page.
        for (size_t i = 0; i < segments; ++i) pos += page[PAGE_HEADER + i];
        pos += PAGE_HEADER + segments;
    }
    if (done < 2) return false;
    // Type 3, "vorbis", the vendor string, the comment count, each comment.
    const size_t n = packet.size();
    if (n < 7 + 4 || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
        return false;
    size_t at = 7;
    const uint64_t vendor = le32(packet.data() + at);
    at += 4;
    // The position never exceeds n, so comparing with what is left cannot wrap, as adding an
    // untested length to it could on a 32-bit size.
    if (vendor > n - at || n - at - vendor < 4) return false;
    at += vendor;
    const uint64_t comments = le32(packet.data() + at);
    at += 4;
    // Each comment needs at least its 4-byte length, so 40 bytes left allow no more than 10
    // comments.
    if (comments > (n - at) / 4) return false;
    for (uint64_t c = 0; c < comments; ++c) {
        if (n - at < 4) return false;
        const uint64_t len = le32(packet.data() + at);
        at += 4;
        if (len > n - at) return false;
        at += len;
    }
    return true;
}

}  // namespace Engine
