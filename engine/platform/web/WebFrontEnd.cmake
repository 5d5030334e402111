# Web front end: the game as WebAssembly in a page of our own (web/), served from
# build/<preset>/site. cmake/web/WebBuild.cmake calls catroad_web_front_end() once the top
# level has defined the game target and the asset generator.
set(CATROAD_WEB_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(catroad_web_front_end)
    # The renderer, text and sound are the desktop's, compiled from where they are; only the
    # files that need SDL stay behind.
    set(sdl_dir ${PROJECT_SOURCE_DIR}/engine/platform/sdl)
    file(GLOB desktop_srcs CONFIGURE_DEPENDS ${sdl_dir}/*.cpp)
    set(shared_srcs)
    foreach(src ${desktop_srcs})
        file(STRINGS ${src} sdl_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]SDL")
        if(NOT sdl_includes)
            list(APPEND shared_srcs ${src})
        endif()
    endforeach()
    file(GLOB web_srcs CONFIGURE_DEPENDS ${CATROAD_WEB_SOURCE_DIR}/*.cpp)
    add_library(catroad_platform_web STATIC ${web_srcs} ${shared_srcs})
    target_include_directories(catroad_platform_web SYSTEM PRIVATE ${CATROAD_WEB_INCLUDE})
    target_link_libraries(catroad_platform_web PUBLIC catroad_engine)
    # Third-party code: its warnings are not ours to fix.
    set_source_files_properties(${CATROAD_WEB_SOURCE_DIR}/StbImplementation.cpp PROPERTIES
                                COMPILE_OPTIONS "-w")

    # The UI font ships with the game, cut to what it shows, as on the desktop.
    set(res_dir ${CMAKE_BINARY_DIR}/resources)
    include(${PROJECT_SOURCE_DIR}/cmake/UiFont.cmake)
    catroad_ui_font(catroad_web_font ${res_dir} font_outputs)

    # The page: our own HTML and loader next to the compiler's .js, .wasm and .data.
    set(site_dir ${CMAKE_BINARY_DIR}/site)
    file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
         ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css)
    set(page_outputs)
    foreach(file ${page_files})
        get_filename_component(name ${file} NAME)
        add_custom_command(OUTPUT ${site_dir}/${name}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${site_dir}/${name}
            DEPENDS ${file})
        list(APPEND page_outputs ${site_dir}/${name})
    endforeach()
    add_custom_target(catroad_web_page ALL DEPENDS ${page_outputs})

    target_link_libraries(catroad PRIVATE catroad_platform_web)
    target_compile_definitions(catroad PRIVATE CATROAD_HAS_WEB=1)
    set_target_properties(catroad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site_dir})
    add_dependencies(catroad catroad_web_font catroad_web_page)
    if(TARGET catroad_assets)
        add_dependencies(catroad catroad_assets)
    endif()
    # The game runs in 64 MB; twice that leaves room. A fixed size keeps memory access fast
    # with threads.
    set(CATROAD_WEB_MEMORY 134217728 CACHE STRING "Bytes of memory the page's game has")
    target_link_options(catroad PRIVATE
        -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -lopenal -lidbfs.js
        # The analytics stand-in's thread: a worker made before main runs.
        -sPTHREAD_POOL_SIZE=1
        -sINITIAL_MEMORY=${CATROAD_WEB_MEMORY}
        -sENVIRONMENT=web,worker
        -sEXIT_RUNTIME=0
        # libc's getifaddrs reaches the socket calls, whose JavaScript needs these two.
        -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs
        "SHELL:--preload-file ${res_dir}@/resources")
    # The packed resources follow the generated assets and the font.
    set_property(TARGET catroad APPEND PROPERTY LINK_DEPENDS ${font_outputs})
    if(TARGET catroad_assets)
        set_property(TARGET catroad APPEND PROPERTY LINK_DEPENDS ${res_dir}/assetgen_manifest.txt)
    endif()
endfunction()
