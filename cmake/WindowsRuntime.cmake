# Run when the program is installed for Windows (cmake/PackagingWindows.cmake):
# copies into the installed folder the DLLs its programs and plugins import,
# and the DLLs those import, from the folders in TESSARION_DLL_DIRS (Qt's and
# MinGW's), stripped; what none of those folders holds is Windows's own.
#
# file(GET_RUNTIME_DEPENDENCIES) reads the imports with objdump, and gives
# the names of Windows DLLs in lower case, as Windows compares them: on this
# host's file system, which does not, a "qt6core.dll" found nowhere is
# Qt6Core.dll, and the names are matched here without regard to case.

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${TESSARION_OBJDUMP}")

foreach(dir IN LISTS TESSARION_DLL_DIRS)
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
    DIRECTORIES ${TESSARION_DLL_DIRS}
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)

  set(wanted "")
  foreach(dll IN LISTS resolved unresolved)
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
    execute_process(COMMAND "${TESSARION_STRIP}" --strip-unneeded "${folder}/${name}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${TESSARION_STRIP} could not strip ${folder}/${name}")
    endif()
  endforeach()
endwhile()
