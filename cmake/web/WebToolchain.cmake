# Cross build to WebAssembly with Debian's emscripten package, as installed. Nothing is
# downloaded: no Emscripten ports (SDL2 and the like); the web back end uses the html5 API.
find_program(CATROAD_EM_CONFIG em-config)
if(NOT CATROAD_EM_CONFIG)
    message(FATAL_ERROR "em-config not found: install Debian's emscripten package "
                        "(bash scripts/setup-web)")
endif()
execute_process(COMMAND ${CATROAD_EM_CONFIG} EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE CATROAD_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE em_root_result)
if(NOT em_root_result EQUAL 0 OR NOT EXISTS
   "${CATROAD_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "Emscripten's CMake support not found under '${CATROAD_EMSCRIPTEN_ROOT}'")
endif()
include("${CATROAD_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Debian's emscripten runs its JavaScript tools with the system Node, whose modules
# (acorn, terser) live outside Node's default search path.
set(CATROAD_NODE_PATH "/usr/share/nodejs" CACHE PATH "Node modules Emscripten's tools need")
set(ENV{NODE_PATH} "${CATROAD_NODE_PATH}")
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${CATROAD_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${CATROAD_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${CATROAD_NODE_PATH})

# No threads: shared memory would need cross-origin isolation headers that a plain static
# host does not send, so the analytics stand-in does its work on later frames instead of a
# thread of its own. Exceptions: the JSON and file code may throw.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
