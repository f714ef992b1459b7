# Installing the program on Windows: one folder, as Windows programs are
# installed. tessarion.exe and its console twin tessarion.com; the Qt and
# MinGW DLLs they need and no others; Qt's plugins for the screen, the style,
# the SQLite driver and JPEG pictures (Qt prints without a plugin on
# Windows); Qt's own texts in
# Russian; the help pages; the licences. tools/windows.sh installs it with --strip and makes the
# installer and the portable zip of it.

# Qt's own targets, its plugins among them, are known where Qt is found.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Sql)

install(TARGETS tessarion tessarion_console RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Help DESTINATION .)
# Qt finds its plugins and translations beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)

foreach(plugin platforms:QWindowsIntegrationPlugin styles:QWindowsVistaStylePlugin sqldrivers:QSQLiteDriverPlugin
    imageformats:QJpegPlugin)
  string(REPLACE ":" ";" plugin "${plugin}")
  list(GET plugin 0 kind)
  list(GET plugin 1 target)
  install(FILES $<TARGET_FILE:Qt6::${target}> DESTINATION ${kind})
endforeach()

# Qt's translations are the same files on every system: Debian's.
find_file(TESSARION_QT_RUSSIAN qtbase_ru.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT TESSARION_QT_RUSSIAN)
  message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()
install(FILES ${TESSARION_QT_RUSSIAN} DESTINATION translations)

# The licences, with Windows line ends: the program's notice and licence,
# and those of Qt (LGPL 3) and of the MinGW run-time it carries. (Debian's
# machine-readable copyright file is the Debian package's.)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/copyright.txt.in ${PROJECT_BINARY_DIR}/copyright.txt @ONLY)
foreach(licence copyright:${PROJECT_BINARY_DIR}/copyright.txt GPL-3:/usr/share/common-licenses/GPL-3
    LGPL-3:/usr/share/common-licenses/LGPL-3 third-party:${PROJECT_SOURCE_DIR}/packaging/windows/third-party.txt)
  string(REPLACE ":" ";" licence "${licence}")
  list(GET licence 0 name)
  list(GET licence 1 source)
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${PROJECT_BINARY_DIR}/licenses/${name}.txt "${text}")
  install(FILES ${PROJECT_BINARY_DIR}/licenses/${name}.txt DESTINATION licenses)
endforeach()

# The DLLs, once everything else is in place.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_dir "${libgcc}" DIRECTORY)
find_program(TESSARION_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(TESSARION_STRIP x86_64-w64-mingw32-strip REQUIRED)
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin "${qt_core}" DIRECTORY)
install(CODE "
  execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DFOLDER=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
    \"-DDLL_DIRS=${qt_bin};${gcc_dir};/usr/x86_64-w64-mingw32/lib\" -DOBJDUMP=${TESSARION_OBJDUMP}
    -DSTRIP=${TESSARION_STRIP} -P \"${CMAKE_CURRENT_LIST_DIR}/WindowsRuntime.cmake\" COMMAND_ERROR_IS_FATAL ANY)")
