# nlohmann-json for the web build: Debian's headers.
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${CATROAD_WEB_INCLUDE}"
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${CATROAD_WEB_INCLUDE}")
endif()
set(nlohmann_json_FOUND TRUE)
