# Runs a libFuzzer target for a bounded time on a fresh copy of the seed corpus, so the checked-in
# seeds never change. Called by ctest with FUZZER, SEEDS, WORK and SECONDS defined.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts" "${WORK}/tmp")
file(GLOB seeds "${SEEDS}/*")
file(COPY ${seeds} DESTINATION "${WORK}/corpus")
execute_process(
    # libFuzzer ends with _Exit, so the target cannot clean up its help.txt folder: keep it in the build tree.
    COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${WORK}/tmp"
            "${FUZZER}" -max_total_time=${SECONDS} -max_len=4096 -timeout=20 -print_final_stats=1
            "-artifact_prefix=${WORK}/artifacts/" "${WORK}/corpus"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer found a failing input; see ${WORK}/artifacts")
endif()
