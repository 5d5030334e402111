#pragma once
// A sound by resource path. The engine reads only what it needs to time playback;
// an audio back end decodes the samples.
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

struct AudioClip {
    std::string name;            // resource path, e.g. "Sound/SE/MyCat_mew"
    std::filesystem::path file;  // the WAV (or OGG) on disk
    float length = 0;            // seconds
    int sampleRate = 0;
    int channels = 0;

    // nullptr when no such resource exists or its header cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
};

}  // namespace Engine
