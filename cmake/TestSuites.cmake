# vintrel_add_test_suites(TARGET [TIMEOUT SECONDS]): registers the GoogleTest program TARGET
# with CTest as one test per suite (the cases of one fixture, or of one instantiation of a
# parameterised fixture), each run as `TARGET --gtest_filter=SUITE.*` through the target's
# CROSSCOMPILING_EMULATOR when it has one (tests/support/owndisplay.sh). A suite's cases share
# one process and, through the launcher, one display: the program, its browser and its X server
# start once for them, not once for each, which is most of what a short case costs.
#
# The suites are listed when ctest runs, not at build time: a program with a QApplication needs
# a display to start, and the test command has one. A program that cannot list its suites is a
# failing test of its own, so that none of them is lost without a word.
function(vintrel_add_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${script}" CONTENT "\
set(program [==[$<TARGET_FILE:${target}>]==])
set(launcher [==[$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>]==])
execute_process(COMMAND \"\${program}\" --gtest_list_tests
                WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  string(REPLACE \"\\n\" \" | \" errors \"\${errors}\")
  add_test([==[${target}.CasesListed]==] [==[${CMAKE_COMMAND}]==] -E echo \"${target} could not list its cases (\${status}): \${errors}\")
  set_tests_properties([==[${target}.CasesListed]==] PROPERTIES FAIL_REGULAR_EXPRESSION \"could not list\")
  return()
endif()
string(REPLACE \";\" \"\\\\;\" listing \"\${listing}\")
string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES \"^([^ #][^ ]*)\\\\.\")
    set(suite \"\${CMAKE_MATCH_1}\")
    list(APPEND suites \"\${suite}\")
    set(\"cases_\${suite}\" 0)
  elseif(line MATCHES \"^  [^ ]\" AND DEFINED suite)
    math(EXPR \"cases_\${suite}\" \"\${cases_\${suite}} + 1\")
  endif()
endforeach()
# Without the times of an earlier run (a fresh build), ctest starts the suites with the most
# cases first, so that the longest do not come last.
foreach(suite IN LISTS suites)
  set(name \"${target}.\${suite}\")
  add_test(\"\${name}\" \${launcher} \"\${program}\" \"--gtest_filter=\${suite}.*\")
  set_tests_properties(\"\${name}\" PROPERTIES
                       WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] TIMEOUT ${ARG_TIMEOUT}
                       COST \"\${cases_\${suite}}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
