# Run when the program is installed for Windows (cmake/PackagingWindows.cmake):
# copies into the installed folder FOLDER the DLLs its programs and plugins
# import, and the DLLs those import, from the folders in DLL_DIRS (Qt's and
# MinGW's), stripped with STRIP; what none of those folders holds is Windows's
# own. The imports are read with OBJDUMP.
#   cmake -DFOLDER=… -DDLL_DIRS=…;… -DOBJDUMP=… -DSTRIP=… -P WindowsRuntime.cmake
#
# file(GET_RUNTIME_DEPENDENCIES) reads the imports with objdump, and gives
# the names of Windows DLLs in lower case, as Windows compares them: on this
# host's file system, which does not, a "qt6core.dll" found nowhere is
# Qt6Core.dll, and the names are matched here without regard to case.

cmake_minimum_required(VERSION 3.22)

set(folder "${FOLDER}")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OBJDUMP}")

foreach(dir IN LISTS DLL_DIRS)
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT DEFINED "found_${lower}")
      set("found_${lower}" "${dll}")
    endif()
  endforeach()
endforeach()

while(TRUE)
  file(GLOB_RECURSE programs LIST_DIRECTORIES false "${folder}/*.exe" "${folder}/*.com" "${folder}/*.dll")
  set(here "")
  foreach(file IN LISTS programs)
    get_filename_component(name "${file}" NAME)
    string(TOLOWER "${name}" lower)
    list(APPEND here "${lower}")
  endforeach()
  file(GET_RUNTIME_DEPENDENCIES
    LIBRARIES ${programs}
    DIRECTORIES ${DLL_DIRS}
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    # A DLL already copied is found both here and where it came from.
    CONFLICTING_DEPENDENCIES_PREFIX conflicting)

  set(wanted "")
  foreach(dll IN LISTS resolved unresolved conflicting_FILENAMES)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT lower IN_LIST here AND DEFINED "found_${lower}")
      list(APPEND wanted "${found_${lower}}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES wanted)
  if(NOT wanted)
    break()
  endif()
  foreach(dll IN LISTS wanted)
    get_filename_component(name "${dll}" NAME)
    message(STATUS "Installing: ${folder}/${name}")
    file(COPY_FILE "${dll}" "${folder}/${name}")
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${folder}/${name}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${STRIP} could not strip ${folder}/${name}")
    endif()
  endforeach()
endwhile()
