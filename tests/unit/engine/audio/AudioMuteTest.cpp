#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"

using Engine::AudioBackend;
using Engine::NullAudioBackend;
using Cause = Engine::AudioBackend::MuteCause;

namespace {

// Records what the device would be told.
class RecordingBackend : public NullAudioBackend {
  public:
    std::vector<bool> applied;

  protected:
    void ApplyMuted(bool m) override { applied.push_back(m); }
};

// Each cause holds the silence on its own: an ad ending while the window is hidden keeps it
// silent, and the sound comes back once the last cause lets go, whatever order they end in.
TEST(AudioMute, SilenceHoldsWhileAnyCauseDoes) {
    struct Step {
        Cause cause;
        bool on;
        bool muted;
    };
    const std::vector<Step> orders[] = {
        {{Cause::Overlay, true, true}, {Cause::Overlay, false, false}},
        {{Cause::Overlay, true, true},
         {Cause::WindowHidden, true, true},
         {Cause::Overlay, false, true},
         {Cause::WindowHidden, false, false}},
        {{Cause::WindowHidden, true, true},
         {Cause::Overlay, true, true},
         {Cause::WindowHidden, false, true},
         {Cause::Overlay, false, false}},
        // Told again each frame: the same state changes nothing.
        {{Cause::Overlay, true, true},
         {Cause::Overlay, true, true},
         {Cause::Overlay, false, false},
         {Cause::Overlay, false, false}},
    };
    for (size_t k = 0; k < std::size(orders); ++k) {
        SCOPED_TRACE(k);
        RecordingBackend b;
        std::vector<bool> wantApplied;
        bool was = false;
        for (const Step& s : orders[k]) {
            b.SetMuted(s.cause, s.on);
            EXPECT_EQ(b.Muted(), s.muted);
            EXPECT_EQ(b.MutedBy(s.cause), s.on);
            if (s.muted != was) wantApplied.push_back(s.muted);
            was = s.muted;
        }
        EXPECT_EQ(b.applied, wantApplied) << "the device hears only the changes";
    }
}

}  // namespace
