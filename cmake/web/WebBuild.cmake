# Included right after project(catroad) in the web preset (CMAKE_PROJECT_catroad_INCLUDE):
# gives the cross build the header-only parts of the Debian packages the engine uses and
# adds the web front end once the top level has defined its targets.
if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "cmake/web/WebBuild.cmake is for the Emscripten toolchain only")
endif()

# The host's /usr/include cannot be put on the include path of a cross build (its libc
# headers would shadow Emscripten's), so only the needed folders are linked in.
set(CATROAD_HOST_INCLUDE_DIR "/usr/include" CACHE PATH "Where fmt, nlohmann and stb headers are")
set(CATROAD_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${CATROAD_WEB_INCLUDE})
# (GLES3 and OpenAL come with Emscripten.)
foreach(dir fmt nlohmann stb)
    if(NOT EXISTS ${CATROAD_HOST_INCLUDE_DIR}/${dir})
        message(FATAL_ERROR "${CATROAD_HOST_INCLUDE_DIR}/${dir} is missing "
                            "(libfmt-dev, nlohmann-json3-dev, libstb-dev)")
    endif()
    if(NOT EXISTS ${CATROAD_WEB_INCLUDE}/${dir})
        file(CREATE_LINK ${CATROAD_HOST_INCLUDE_DIR}/${dir} ${CATROAD_WEB_INCLUDE}/${dir} SYMBOLIC)
    endif()
endforeach()

# Floating-point std::from_chars, which Emscripten's libc++ lacks.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/platform/web/FromCharsPolyfill.h")

set(fmt_DIR ${CMAKE_CURRENT_LIST_DIR}/packages CACHE PATH "" FORCE)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/packages CACHE PATH "" FORCE)

# After the whole top level has been read: the game target and the asset generator exist.
include(${CMAKE_SOURCE_DIR}/engine/platform/web/WebFrontEnd.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL catroad_web_front_end)
