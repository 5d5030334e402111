# The UI font: IPA P Gothic cut down at build time to the characters the game can show
# (tools/fontsubset/subset_font.py, with python3-fonttools) and renamed "Catroad Gothic",
# as the IPA Font License asks of a derived font. Its licence travels next to it.
include_guard(GLOBAL)

set(CATROAD_FONT_SOURCE /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf CACHE FILEPATH
    "The font the UI font is cut from (IPA P Gothic)")
set(CATROAD_FONT_LICENCE /usr/share/doc/fonts-ipafont-gothic/copyright CACHE FILEPATH
    "The IPA Font License text shipped with the UI font")
set(CATROAD_UI_FONT_FILE catroad-gothic.ttf)

# A Python 3 that has fontTools: Debian's own first, since a user's Python may lack it.
function(catroad_find_font_python out_var)
    if(DEFINED CACHE{CATROAD_FONT_PYTHON} AND CATROAD_FONT_PYTHON)
        set(${out_var} ${CATROAD_FONT_PYTHON} PARENT_SCOPE)
        return()
    endif()
    find_program(debian_python python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(path_python python3)
    foreach(candidate ${debian_python} ${path_python})
        execute_process(COMMAND ${candidate} -c "import fontTools.subset"
                        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
        if(rc EQUAL 0)
            set(CATROAD_FONT_PYTHON ${candidate} CACHE FILEPATH "Python 3 with fontTools")
            set(${out_var} ${candidate} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out_var} "" PARENT_SCOPE)
endfunction()

# Adds the target `target` that writes the font and its licence into `res_dir`/Font;
# `outputs_var` receives the files it writes.
function(catroad_ui_font target res_dir outputs_var)
    set(font_dir ${res_dir}/Font)
    set(font_out ${font_dir}/${CATROAD_UI_FONT_FILE})
    set(script ${PROJECT_SOURCE_DIR}/tools/fontsubset/subset_font.py)
    set(source_dirs game engine sdk)
    set(outputs)
    catroad_find_font_python(python)
    if(NOT EXISTS ${CATROAD_FONT_SOURCE})
        message(WARNING "${CATROAD_FONT_SOURCE} not found (fonts-ipafont-gothic): no text is drawn")
    elseif(NOT python)
        message(WARNING "No Python 3 with fontTools (python3-fonttools): no text is drawn")
    else()
        file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
        set(sources)
        set(source_args)
        foreach(dir ${source_dirs})
            file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp
                 ${PROJECT_SOURCE_DIR}/${dir}/*.h)
            list(APPEND sources ${found})
            list(APPEND source_args --source-dir ${PROJECT_SOURCE_DIR}/${dir})
        endforeach()
        add_custom_command(OUTPUT ${font_out}
            # Full copies of the IPA fonts from earlier builds must not linger.
            COMMAND ${CMAKE_COMMAND} -E rm -f ${font_dir}/ipag.ttf ${font_dir}/ipagp.ttf
            COMMAND ${python} ${script} --font ${CATROAD_FONT_SOURCE} --out ${font_out}
                    --text-dir ${PROJECT_SOURCE_DIR}/resources ${source_args}
                    --chars-out ${CMAKE_CURRENT_BINARY_DIR}/ui-font-characters.txt
            DEPENDS ${script} ${CATROAD_FONT_SOURCE} ${texts} ${sources}
            COMMENT "Cutting the UI font to the characters the game shows"
            VERBATIM)
        list(APPEND outputs ${font_out})
    endif()
    if(EXISTS ${CATROAD_FONT_LICENCE})
        add_custom_command(OUTPUT ${font_dir}/IPA_Font_License.txt
            COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CATROAD_FONT_LICENCE}
                    ${font_dir}/IPA_Font_License.txt
            DEPENDS ${CATROAD_FONT_LICENCE}
            VERBATIM)
        list(APPEND outputs ${font_dir}/IPA_Font_License.txt)
    endif()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    if(TARGET catroad_resources)
        add_dependencies(${target} catroad_resources)
    endif()
    set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()
