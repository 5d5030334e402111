# What both windowed back ends (the SDL desktop and the web page) draw and play with: the
# OpenGL ES renderer (GlFrameRenderer, what WindowedPlatform draws with), text layout and
# font atlas, sound decoding, the overlay panel, the PNG writer of screenshots. Listed here;
# each back end compiles this list, and the sound back end of its own: the desktop its mixer,
# the web page OpenAL (the browser's, over Web Audio).
set(CATROAD_WINDOWED_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FontAtlas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameDamage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlFrameRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlMeshes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlProgram.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlStreamBuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlTextures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MipChain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OverlayPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Screenshots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiBatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiRenderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WavDecoder.cpp
)

set(CATROAD_MIXER_SOUND_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Mixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MixerAudio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaveFileOutput.cpp
)
set(CATROAD_OPENAL_SOUND_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FadeTail.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OpenAlAudio.cpp
)
