#pragma once
// What the engine needs of an Ogg Vorbis clip to time its playback: channels, sample rate
// and length, read from the page headers and the identification header. Decoding the
// samples is the audio back end's job.
#include <cstddef>
#include <cstdint>

namespace Engine {

struct OggVorbisInfo {
    int channels = 0;
    int sampleRate = 0;
    uint64_t frames = 0;  // samples per channel, from the last page's granule position

    // False when the bytes are not an Ogg stream that starts with a Vorbis header, or end
    // before any audio page.
    static bool Read(const uint8_t* bytes, size_t size, OggVorbisInfo& out);
    // Whether the stream's comment header (its second packet) is whole and its counts fit
    // inside it. stb_vorbis trusts those counts: a comment count past the packet makes it
    // ask for memory it cannot have and then crash cleaning up.
    static bool CommentsFit(const uint8_t* bytes, size_t size);
};

}  // namespace Engine
