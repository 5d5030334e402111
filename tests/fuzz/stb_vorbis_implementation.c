/* stb_vorbis compiled with the fuzzer's instrumentation, for sound_decoder_fuzzer. */
#include <stb/stb_vorbis.h>
