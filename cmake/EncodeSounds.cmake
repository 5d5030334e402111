# Stores the generated sounds compressed: every .wav under RESOURCES becomes an Ogg Vorbis
# .ogg of the same name (oggenc, vorbis-tools) and the .wav goes. Whatever the asset
# generator writes is encoded, so new or renamed clips need nothing here. The manifest is
# rewritten to the new names so that the generator's next run drops clips it no longer makes.
#
#   cmake -DRESOURCES=DIR -DOGGENC=/usr/bin/oggenc [-DQUALITY=4] -P EncodeSounds.cmake
if(NOT RESOURCES OR NOT OGGENC)
    message(FATAL_ERROR "EncodeSounds.cmake needs RESOURCES and OGGENC")
endif()
if(NOT DEFINED QUALITY)
    set(QUALITY 4)
endif()

file(GLOB_RECURSE wavs ${RESOURCES}/*.wav)
foreach(wav ${wavs})
    string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${wav})
    # A fixed stream serial keeps the output the same byte for byte from build to build.
    execute_process(COMMAND ${OGGENC} --quiet --quality ${QUALITY} --serial 1
                            --output ${ogg}.tmp ${wav}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        file(REMOVE ${ogg}.tmp)
        message(FATAL_ERROR "oggenc failed on ${wav}: ${err}")
    endif()
    file(RENAME ${ogg}.tmp ${ogg})
    file(REMOVE ${wav})
endforeach()

set(manifest ${RESOURCES}/assetgen_manifest.txt)
if(EXISTS ${manifest})
    file(READ ${manifest} listed)
    string(REGEX REPLACE "\\.wav\n" ".ogg\n" listed "${listed}")
    file(WRITE ${manifest} "${listed}")
endif()
