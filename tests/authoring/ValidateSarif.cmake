# Checks the SARIF that pallaview-author writes for every fixture (one log, all files, named by
# absolute paths and again by relative ones, and in Japanese) and for the sample alone against the SARIF 2.1.0 schema. Called by ctest with AUTHOR, NODE, VALIDATOR,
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
# The same fixtures named relative to the folder the program runs in.
set(relative_fixtures "")
foreach(fixture IN LISTS fixtures)
    get_filename_component(name "${fixture}" NAME)
    list(APPEND relative_fixtures "${name}")
endforeach()
execute_process(COMMAND "${AUTHOR}" check --format=sarif ${relative_fixtures}
    WORKING_DIRECTORY "${FIXTURES}" OUTPUT_FILE "${WORK}/relative.sarif" RESULT_VARIABLE relative)
if(NOT findings EQUAL 1 OR NOT clean EQUAL 0 OR NOT relative EQUAL 1)
    message(FATAL_ERROR "check exited ${findings} on the fixtures and ${relative} on them named relatively "
        "(1 expected), ${clean} on the sample (0 expected)")
endif()
file(READ "${WORK}/fixtures.sarif" absolute_log)
file(READ "${WORK}/relative.sarif" relative_log)
if(NOT absolute_log MATCHES "\"uri\": \"file:///" OR absolute_log MATCHES "uriBaseId")
    message(FATAL_ERROR "absolute file names are not file:// URIs in ${WORK}/fixtures.sarif")
endif()
if(NOT relative_log MATCHES "\"uriBaseId\": \"%SRCROOT%\"" OR NOT relative_log MATCHES "originalUriBaseIds")
    message(FATAL_ERROR "relative file names are not relative to %SRCROOT% in ${WORK}/relative.sarif")
endif()
# The same fixtures with every message in Japanese, which the log names as its language.
execute_process(COMMAND "${AUTHOR}" --lang ja check --format=sarif ${fixtures}
    OUTPUT_FILE "${WORK}/japanese.sarif" RESULT_VARIABLE japanese)
file(READ "${WORK}/japanese.sarif" japanese_log)
if(NOT japanese EQUAL 1 OR NOT japanese_log MATCHES "\"language\": \"ja-JP\"")
    message(FATAL_ERROR "check --lang ja exited ${japanese} (1 expected) or named no language in ${WORK}/japanese.sarif")
endif()
execute_process(COMMAND "${NODE}" "${VALIDATOR}" "${WORK}/fixtures.sarif" "${WORK}/relative.sarif"
    "${WORK}/sample.sarif" "${WORK}/japanese.sarif" RESULT_VARIABLE valid)
if(NOT valid EQUAL 0)
    message(FATAL_ERROR "the SARIF output is not valid SARIF 2.1.0")
endif()
