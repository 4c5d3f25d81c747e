# The Windows build (toolchain cmake/mingw-w64.cmake): the host in src/platform/win32/,
# GoogleTest built from Debian's sources inside the build tree, the tests run under Wine in a
# Wine prefix of the build tree, and the release archive tallix-<version>-win64.zip.

set(tallix_host_sources
        win32/console.cpp win32/environment.cpp win32/file_system.cpp win32/host_text.cpp
        win32/process_runner.cpp win32/system_clock.cpp)
set(tallix_host_tests
        win32/console_test.cpp win32/environment_test.cpp win32/file_system_test.cpp
        win32/host_text_test.cpp win32/process_runner_test.cpp)
# Windows 7's API is enough; mingw-w64's headers otherwise offer the oldest.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX
                        WIN32_LEAN_AND_MEAN)

set(TALLIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian: googletest) for the Windows tests")
set(TALLIX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

macro(tallix_windows_googletest)
  if(NOT EXISTS ${TALLIX_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(STATUS "GoogleTest sources not found: the tests are off (Debian: googletest)")
    set(TALLIX_TESTS OFF)
  else()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TALLIX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its code is not ours: none of our warnings, and so none as errors.
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
  endif()
endmacro()

# Every Windows program of the tests runs under Wine through build/.../wine-run, which makes the
# build tree's Wine prefix on its first use.
if(TALLIX_WINE)
  set(TALLIX_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
  file(CONFIGURE OUTPUT ${TALLIX_WINE_RUN} @ONLY CONTENT [[#!/bin/sh
# Runs a Windows program of this build under Wine, in the build tree's prefix.
export WINEPREFIX="@TALLIX_WINE_PREFIX@" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] ||
  flock "$WINEPREFIX.lock" sh "@CMAKE_SOURCE_DIR@/tests/win32/wine_prefix.sh" "@TALLIX_WINE@" "$WINEPREFIX" >&2 ||
  exit 1
exec "@TALLIX_WINE@" "$@"
]])
  file(CHMOD ${TALLIX_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLIX_WINE_RUN})
endif()

# One test per unit test program: starting Wine for each of a thousand cases would take minutes.
function(tallix_windows_unit_test target)
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
endfunction()

function(tallix_windows_archive)
  set(archive ${CMAKE_BINARY_DIR}/tallix-${PROJECT_VERSION}-win64.zip)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DPROGRAM=$<TARGET_FILE:tallix>
            -DSTAGE=${CMAKE_BINARY_DIR}/archive -DARCHIVE=${archive}
            -P ${CMAKE_SOURCE_DIR}/packaging/windows_archive.cmake
    DEPENDS tallix ${CMAKE_SOURCE_DIR}/packaging/windows_archive.cmake
            ${CMAKE_SOURCE_DIR}/doc/tallix.1 ${CMAKE_SOURCE_DIR}/README.md
            ${CMAKE_SOURCE_DIR}/packaging/TALLIX.BAT
    COMMENT "Writing tallix-${PROJECT_VERSION}-win64.zip")
  add_custom_target(windows-archive ALL DEPENDS ${archive})
endfunction()
