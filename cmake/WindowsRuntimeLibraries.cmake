# Installs the libraries that Windows program files import, and theirs in turn, from the
# folders given: run at install time, as `cmake --install` does it.
#
#   TIDEWELL_PE_FILES          the program and plugin files to start from
#   TIDEWELL_LIBRARY_FOLDERS   where the libraries that belong with them are (Qt's, MinGW's);
#                              whatever a file imports from elsewhere is Windows' own
#   TIDEWELL_OBJDUMP           the MinGW objdump, which lists a file's imports
#   TIDEWELL_STRIP             the MinGW strip, for `cmake --install --strip`
#
# Windows matches library names without regard to case, and so does this; CMake's own
# file(GET_RUNTIME_DEPENDENCIES) does not on a Linux file system.

set(known_names)
set(known_paths)
foreach(folder IN LISTS TIDEWELL_LIBRARY_FOLDERS)
  file(GLOB libraries "${folder}/*.dll")
  foreach(library IN LISTS libraries)
    get_filename_component(name "${library}" NAME)
    string(TOLOWER "${name}" name)
    list(FIND known_names "${name}" at)
    if(at EQUAL -1)
      list(APPEND known_names "${name}")
      list(APPEND known_paths "${library}")
    endif()
  endforeach()
endforeach()

set(queue ${TIDEWELL_PE_FILES})
set(installed)
while(queue)
  list(POP_FRONT queue file)
  execute_process(COMMAND "${TIDEWELL_OBJDUMP}" -p "${file}"
                  OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot read the imports of ${file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    list(FIND known_names "${name}" at)
    list(FIND installed "${name}" done)
    if(at GREATER -1 AND done EQUAL -1)
      list(APPEND installed "${name}")
      list(GET known_paths ${at} library)
      file(INSTALL "${library}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
      if(CMAKE_INSTALL_DO_STRIP)
        get_filename_component(copy "${library}" NAME)
        execute_process(COMMAND "${TIDEWELL_STRIP}" --strip-unneeded
                                "${CMAKE_INSTALL_PREFIX}/${copy}")
      endif()
      list(APPEND queue "${library}")
    endif()
  endforeach()
endwhile()
