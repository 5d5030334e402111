# fmt for the web build: Debian's headers in header-only mode (its library is for the host).
if(NOT TARGET fmt::fmt)
    add_library(fmt::fmt INTERFACE IMPORTED)
    set_target_properties(fmt::fmt PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${CATROAD_WEB_INCLUDE}"
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${CATROAD_WEB_INCLUDE}"
        INTERFACE_COMPILE_DEFINITIONS "FMT_HEADER_ONLY=1")
endif()
set(fmt_FOUND TRUE)
