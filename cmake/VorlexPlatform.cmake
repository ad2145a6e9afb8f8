# vorlex_platform_area(<area> SOURCES <files...> USES <targets...>)
# Builds platform/<area> as the static library platform_<area>. Its users
# see only this area's headers, as "<area>/Name.h": the include folder holds
# one link, <area>, to the area's sources. An area reaches another area's
# headers only through USES, so the link lines carry the dependency rule.
function(vorlex_platform_area area)
    cmake_parse_arguments(ARG "" "" "SOURCES;USES" ${ARGN})
    set(root ${CMAKE_CURRENT_BINARY_DIR}/include)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${area} SYMBOLIC)
    add_library(platform_${area} STATIC ${ARG_SOURCES})
    target_include_directories(platform_${area} PUBLIC ${root})
    target_link_libraries(platform_${area} PUBLIC ${ARG_USES} PRIVATE vorlex_warnings)
endfunction()
