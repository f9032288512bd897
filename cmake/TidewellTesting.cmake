# Every test runs through tests/support/hermetic-run, which gives it a HOME, XDG folders and
# TMPDIR of its own under the build tree, removed afterwards, and draws windows off screen.
# A Windows test program runs under wine (tests/support/wine-run), in a wine prefix of its
# own under that folder.
set(TIDEWELL_HERMETIC_RUN ${PROJECT_SOURCE_DIR}/tests/support/hermetic-run)
set(TIDEWELL_TEST_SCRATCH ${PROJECT_BINARY_DIR}/test-scratch)
set(TIDEWELL_WINE_RUN)
if(WIN32)
  # Where the Windows programs find Qt's and the MinGW runtime's libraries under wine.
  set(wine_path "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
  foreach(library IN ITEMS libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(found "${found}" DIRECTORY)
    get_filename_component(found "${found}" REALPATH)
    list(APPEND wine_path "${found}")
  endforeach()
  # As Windows writes a search path: drive Z: is the root of the build machine.
  set(windows_path "")
  foreach(folder IN LISTS wine_path)
    if(windows_path)
      string(APPEND windows_path ";")
    endif()
    string(APPEND windows_path "Z:${folder}")
  endforeach()
  string(REPLACE "/" "\\" windows_path "${windows_path}")
  set(TIDEWELL_WINE_TEMPLATE ${PROJECT_BINARY_DIR}/wine-template)
  set(wine_environment ${PROJECT_BINARY_DIR}/wine-environment.sh)
  file(WRITE ${wine_environment}
       "export TIDEWELL_WINE_TEMPLATE='${TIDEWELL_WINE_TEMPLATE}'\nexport WINEPATH='${windows_path}'\n")
  set(TIDEWELL_WINE_RUN sh ${PROJECT_SOURCE_DIR}/tests/support/wine-run ${wine_environment})

  # Every Windows test starts from a copy of this prefix.
  add_test(NAME wine_prefix
           COMMAND sh ${TIDEWELL_HERMETIC_RUN} ${TIDEWELL_TEST_SCRATCH}
                   sh ${PROJECT_SOURCE_DIR}/tests/support/wine-prefix ${TIDEWELL_WINE_TEMPLATE})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()

# tidewell_register_test(NAME COMMAND...): the CTest entry for one test command.
function(tidewell_register_test name)
  add_test(NAME ${name}
           COMMAND sh ${TIDEWELL_HERMETIC_RUN} ${TIDEWELL_TEST_SCRATCH} ${TIDEWELL_WINE_RUN} ${ARGN})
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()

# tidewell_add_test(NAME name SOURCES ... LIBS ... LABELS ... [THREADS])
# Builds one test executable and registers it with CTest under its labels.
# THREADS also runs it under ThreadSanitizer in scripts/test.
function(tidewell_add_test)
  cmake_parse_arguments(T "THREADS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  tidewell_register_test(${T_NAME} $<TARGET_FILE:${T_NAME}>)
  set(labels ${T_LABELS})
  if(T_THREADS)
    list(APPEND labels threads)
    add_dependencies(threads_tests ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
endfunction()
