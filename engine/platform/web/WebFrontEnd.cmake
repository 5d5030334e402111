# Web front end: the game as WebAssembly in a page of our own (web/), served from
# build/<preset>/site. cmake/web/WebBuild.cmake calls catroad_web_front_end() once the top
# level has defined the game target and the asset generator.
set(CATROAD_WEB_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(catroad_web_front_end)
    # The renderer, text and sound are the windowed back ends' shared list.
    include(${PROJECT_SOURCE_DIR}/engine/platform/windowed/WindowedSources.cmake)
    file(GLOB web_srcs CONFIGURE_DEPENDS ${CATROAD_WEB_SOURCE_DIR}/*.cpp)
    add_library(catroad_platform_web STATIC ${web_srcs} ${CATROAD_WINDOWED_SOURCES}
                ${CATROAD_OPENAL_SOUND_SOURCES})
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
         ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css
         ${PROJECT_SOURCE_DIR}/web/*.webmanifest)
    set(page_outputs)
    foreach(file ${page_files})
        get_filename_component(name ${file} NAME)
        add_custom_command(OUTPUT ${site_dir}/${name}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${site_dir}/${name}
            DEPENDS ${file})
        list(APPEND page_outputs ${site_dir}/${name})
    endforeach()
    # The app icons, drawn by the asset generator from the game's own cat and road.
    get_property(assetgen_exe GLOBAL PROPERTY CATROAD_ASSETGEN_EXE)
    get_property(assetgen_dep GLOBAL PROPERTY CATROAD_ASSETGEN_DEP)
    set(icon_names catroad-192.png catroad-512.png)
    set(icon_outputs)
    foreach(name ${icon_names})
        list(APPEND icon_outputs ${site_dir}/icons/${name})
    endforeach()
    add_custom_command(OUTPUT ${icon_outputs}
        COMMAND ${assetgen_exe} --icons ${site_dir}/icons
        DEPENDS ${assetgen_dep}
        COMMENT "Drawing the app icons"
        VERBATIM)
    list(APPEND page_outputs ${icon_outputs})
    add_custom_target(catroad_web_page ALL DEPENDS ${page_outputs})

    # The build's index and its service worker, once every file they list is in place.
    set(kept_files index.html catroad-page.js catroad.webmanifest catroad.js catroad.wasm
        catroad.data)
    foreach(name ${icon_names})
        list(APPEND kept_files icons/${name})
    endforeach()
    set(site_index ${site_dir}/catroad-build.json)
    # A ;-list would split on the command line.
    string(REPLACE ";" "|" kept_list "${kept_files}")
    add_custom_command(OUTPUT ${site_index} ${site_dir}/catroad-sw.js
        COMMAND ${CMAKE_COMMAND} -DSITE=${site_dir}
                -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/catroad-sw.js.in
                -DFILES=${kept_list}
                -P ${CATROAD_WEB_SOURCE_DIR}/WriteSiteIndex.cmake
        DEPENDS catroad ${site_dir}/catroad.js ${page_outputs}
                ${PROJECT_SOURCE_DIR}/web/catroad-sw.js.in
                ${CATROAD_WEB_SOURCE_DIR}/WriteSiteIndex.cmake
        COMMENT "Writing the site index and the service worker"
        VERBATIM)
    add_custom_target(catroad_web_site ALL DEPENDS ${site_index})

    target_link_libraries(catroad PRIVATE catroad_platform_web)
    target_compile_definitions(catroad PRIVATE CATROAD_HAS_WEB=1)
    set_target_properties(catroad PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site_dir})
    add_dependencies(catroad catroad_web_font catroad_web_page)
    if(TARGET catroad_assets)
        add_dependencies(catroad catroad_assets)
    endif()
    # The game runs in 64 MB; twice that leaves room, and a fixed size never stalls a frame
    # on growing.
    set(CATROAD_WEB_MEMORY 134217728 CACHE STRING "Bytes of memory the page's game has")
    target_link_options(catroad PRIVATE
        -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -lopenal -lidbfs.js
        -sINITIAL_MEMORY=${CATROAD_WEB_MEMORY}
        -sENVIRONMENT=web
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
