# The Linux install: `cmake --install` lays the game out where desktops look for it, and
# CPack packs the same tree into a .deb (`cpack -G DEB` in the build folder).
#   <prefix>/games/catroad                     (Debian's place for games; on its PATH)
#   <prefix>/share/catroad/resources/          (the game finds it from its own location)
#   <prefix>/share/applications/, metainfo/, icons/hicolor/<N>x<N>/apps/, man/man6/
#   <prefix>/share/doc/catroad/                (copyright, changelog)
if(EMSCRIPTEN)
    return()
endif()
include(GNUInstallDirs)

set(CATROAD_VERSION 1.0.0)
set(CATROAD_APP_ID org.catroad.Catroad)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging/linux)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

set(CATROAD_INSTALL_BINDIR games CACHE STRING "Where under the prefix the game's binary goes")
install(TARGETS catroad RUNTIME DESTINATION ${CATROAD_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/catroad/resources
        PATTERN assetgen_manifest.txt EXCLUDE
        PATTERN "*.tmp" EXCLUDE)
install(FILES ${packaging_dir}/${CATROAD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${CATROAD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(TARGET catroad-icongen)
    set(icon_dir ${packaging_out}/icons)
    add_custom_command(OUTPUT ${packaging_out}/icons.stamp
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${icon_dir}
        COMMAND catroad-icongen --out ${icon_dir} --name ${CATROAD_APP_ID}
        COMMAND ${CMAKE_COMMAND} -E touch ${packaging_out}/icons.stamp
        DEPENDS catroad-icongen
        COMMENT "Painting the application icon"
        VERBATIM)
    add_custom_target(catroad_icons ALL DEPENDS ${packaging_out}/icons.stamp)
    install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

# Debian wants the changelog and manual page compressed, without a time stamp.
find_program(CATROAD_GZIP gzip)
if(CATROAD_GZIP)
    foreach(doc changelog catroad.6)
        add_custom_command(OUTPUT ${packaging_out}/${doc}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
            COMMAND ${CATROAD_GZIP} -9 -n -c ${packaging_dir}/${doc} > ${packaging_out}/${doc}.gz
            DEPENDS ${packaging_dir}/${doc})
    endforeach()
    add_custom_target(catroad_packaging_docs ALL
        DEPENDS ${packaging_out}/changelog.gz ${packaging_out}/catroad.6.gz)
    install(FILES ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${packaging_out}/catroad.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
install(FILES ${packaging_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The .deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME catroad)
set(CPACK_PACKAGE_VERSION ${CATROAD_VERSION})
set(CPACK_PACKAGE_CONTACT "catroad developers <catroad@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-touch 3D game: grow a road for the cat")
set(CPACK_PACKAGE_DESCRIPTION "A cat stands on the first of a zig-zag row of blocks over a void. Hold the
mouse button, a finger or Space to grow a road at the block's edge; let go and
it tips over. Land its end on a block of the same straight run and the cat
walks on; miss and it falls. Perfect landings, coins and twelve cats to unlock.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
