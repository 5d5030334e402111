# Run with cmake -P after the web build: writes the site's catroad-build.json (the build's
# version and each file's size, for the page's progress bar) and its service worker from
# web/catroad-sw.js.in. The version is a hash of every file the worker keeps, so any change
# to them makes a new worker. Inputs: SITE (the site folder), TEMPLATE, FILES (a ;-list of
# paths relative to SITE, separated by |).
foreach(var SITE TEMPLATE FILES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "WriteSiteIndex.cmake needs ${var}")
    endif()
endforeach()

string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
set(sizes "")
set(quoted "")
foreach(name ${FILES})
    set(path ${SITE}/${name})
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "WriteSiteIndex.cmake: ${path} is missing")
    endif()
    file(SHA256 ${path} hash)
    file(SIZE ${path} size)
    string(APPEND hashes "${name}:${hash}\n")
    if(NOT sizes STREQUAL "")
        string(APPEND sizes ",\n")
        string(APPEND quoted ", ")
    endif()
    string(APPEND sizes "    \"${name}\": ${size}")
    string(APPEND quoted "'${name}'")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 CATROAD_SITE_VERSION)
# The worker keeps the index too, so that the page starts offline.
set(CATROAD_SITE_FILES "${quoted}, 'catroad-build.json'")

file(WRITE ${SITE}/catroad-build.json.tmp
     "{\n  \"version\": \"${CATROAD_SITE_VERSION}\",\n  \"files\": {\n${sizes}\n  }\n}\n")
file(RENAME ${SITE}/catroad-build.json.tmp ${SITE}/catroad-build.json)
configure_file(${TEMPLATE} ${SITE}/catroad-sw.js @ONLY)
