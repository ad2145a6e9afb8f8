# vorlex_add_test(<name> SOURCES <files...> LIBS <targets...> [WIDGET])
# Builds a QtTest program and registers it with CTest; WIDGET runs it on the
# offscreen platform so it needs no display.
function(vorlex_add_test name)
    cmake_parse_arguments(ARG "WIDGET" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} vorlex_warnings)
    add_test(NAME ${name} COMMAND ${name})
    if(ARG_WIDGET)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
