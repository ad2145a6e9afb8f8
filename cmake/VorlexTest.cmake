# Where the fixture "cups" (tests/e2e) names the folder of its scheduler,
# from its start to its stop.
set(VORLEX_CUPS_STATE ${CMAKE_BINARY_DIR}/cups-fixture.env)

# vorlex_add_test(<name> SOURCES <files...> LIBS <targets...> [WIDGET] [CUPS])
# Builds a QtTest program and registers it with CTest; WIDGET runs it on the
# offscreen platform so it needs no display; CUPS runs it with CUPS_SERVER
# and CUPS_PDF_OUT naming the fixture's scheduler, and reports it skipped
# when not run as root (only root can start the scheduler).
function(vorlex_add_test name)
    cmake_parse_arguments(ARG "WIDGET;CUPS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} vorlex_warnings)
    if(ARG_CUPS)
        add_test(NAME ${name}
                 COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/cups.sh run ${VORLEX_CUPS_STATE}
                         $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(ARG_WIDGET)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
