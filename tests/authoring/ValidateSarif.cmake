# Checks the SARIF that pallaview-author writes for every fixture (one log, all files) and for the
# sample alone against the SARIF 2.1.0 schema. Called by ctest with AUTHOR, NODE, VALIDATOR,
# FIXTURES, SAMPLE and WORK defined.
get_filename_component(tools "${VALIDATOR}" DIRECTORY)
if(NOT NODE OR NOT EXISTS "${tools}/node_modules")
    message(FATAL_ERROR "the SARIF validator is not installed: run `npm ci` in ${tools} (./test.sh does)")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB fixtures "${FIXTURES}/*.txt")
execute_process(COMMAND "${AUTHOR}" check --format=sarif ${fixtures}
    OUTPUT_FILE "${WORK}/fixtures.sarif" RESULT_VARIABLE findings)
execute_process(COMMAND "${AUTHOR}" check --format=sarif "${SAMPLE}"
    OUTPUT_FILE "${WORK}/sample.sarif" RESULT_VARIABLE clean)
if(NOT findings EQUAL 1 OR NOT clean EQUAL 0)
    message(FATAL_ERROR "check exited ${findings} on the fixtures (1 expected) and ${clean} on the sample (0 expected)")
endif()
execute_process(COMMAND "${NODE}" "${VALIDATOR}" "${WORK}/fixtures.sarif" "${WORK}/sample.sarif"
    RESULT_VARIABLE valid)
if(NOT valid EQUAL 0)
    message(FATAL_ERROR "the SARIF output is not valid SARIF 2.1.0")
endif()
