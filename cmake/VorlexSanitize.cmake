# Sanitizer build (tools/test-sanitizers.sh, into build-asan/): every target
# with AddressSanitizer and UndefinedBehaviorSanitizer, the first report
# fatal. A target whose VORLEX_WITHOUT_ASAN property is on keeps only
# UndefinedBehaviorSanitizer (see vorlex_without_asan).
option(VORLEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VORLEX_SANITIZE)
    set(with_asan $<NOT:$<BOOL:$<TARGET_PROPERTY:VORLEX_WITHOUT_ASAN>>>)
    add_compile_options(-fsanitize=undefined $<${with_asan}:-fsanitize=address>
                        -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=undefined $<${with_asan}:-fsanitize=address>)
endif()

# vorlex_without_asan(<targets...>)
# For programs that run under a small address-space limit (RLIMIT_AS), where
# AddressSanitizer, which reserves terabytes of address space at start, could
# not start, and for programs shut in so that they may start no process,
# which LeakSanitizer needs at exit. Their code is still checked by
# UndefinedBehaviorSanitizer.
function(vorlex_without_asan)
    set_target_properties(${ARGN} PROPERTIES VORLEX_WITHOUT_ASAN ON)
endfunction()
