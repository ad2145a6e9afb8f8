# vorlex_add_test(<name> SOURCES <files...> LIBS <targets...> [WIDGET] [NEEDS_ROOT])
# Builds a QtTest program and registers it with CTest; WIDGET runs it on the
# offscreen platform so it needs no display; NEEDS_ROOT reports it skipped
# when not run as root.
function(vorlex_add_test name)
    cmake_parse_arguments(ARG "WIDGET;NEEDS_ROOT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} vorlex_warnings)
    if(ARG_NEEDS_ROOT)
        add_test(NAME ${name}
                 COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/needs_root.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(ARG_WIDGET)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
