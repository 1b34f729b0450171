# quillet_wayland_protocols(<target> <protocol.xml>...)
# A static library of the client code wayland-scanner makes from the protocol definitions
# (paths relative to the calling folder). The generated code is C and is compiled without
# the project's warning options; its headers are seen as system headers, whose inline
# functions use C casts.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(quillet_wayland_protocols target)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
    file(MAKE_DIRECTORY ${folder})
    set(generated)
    foreach(xml IN LISTS ARGN)
        get_filename_component(name ${xml} NAME_WE)
        set(definition ${CMAKE_CURRENT_SOURCE_DIR}/${xml})
        set(header ${folder}/${name}-client-protocol.h)
        set(code ${folder}/${name}-protocol.c)
        add_custom_command(OUTPUT ${header}
            COMMAND ${WAYLAND_SCANNER} client-header ${definition} ${header}
            DEPENDS ${definition} VERBATIM)
        add_custom_command(OUTPUT ${code}
            COMMAND ${WAYLAND_SCANNER} private-code ${definition} ${code}
            DEPENDS ${definition} VERBATIM)
        list(APPEND generated ${header} ${code})
    endforeach()
    add_library(${target} STATIC ${generated})
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "" AUTOMOC OFF)
    target_include_directories(${target} SYSTEM PUBLIC ${folder})
    target_link_libraries(${target} PUBLIC PkgConfig::WaylandClient)
endfunction()
