# Writes the Windows release archive: cmake -DSOURCE=... -DPROGRAM=tallix.exe -DSTAGE=dir
# -DARCHIVE=tallix-<version>-win64.zip -P windows_archive.cmake
#
# It holds tallix.exe, the README, the manual as text and as HTML, the sample board and
# TALLIX.BAT, every text file with CR LF line ends as Windows tools read them (the manual in
# plain ASCII).
file(REMOVE_RECURSE ${STAGE})
get_filename_component(top ${ARCHIVE} NAME)
string(REGEX REPLACE "\\.zip$" "" top ${top})
set(dir ${STAGE}/${top})
file(MAKE_DIRECTORY ${dir})
file(COPY ${PROGRAM} DESTINATION ${dir})
file(COPY ${SOURCE}/packaging/TALLIX.BAT DESTINATION ${dir})
file(COPY ${SOURCE}/examples/board DESTINATION ${dir} PATTERN .keep EXCLUDE)

# Text for Windows: LF becomes CR LF.
function(write_dos_text name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${dir}/${name} "${text}")
endfunction()

file(READ ${SOURCE}/README.md readme)
write_dos_text(README.TXT "${readme}")

find_program(MAN man REQUIRED)
find_program(GROFF groff REQUIRED)
execute_process(COMMAND ${MAN} -l -Tascii ${SOURCE}/doc/tallix.1
                COMMAND col -bx
                OUTPUT_VARIABLE manual RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "man could not render the manual")
endif()
write_dos_text(TALLIX.TXT "${manual}")
execute_process(COMMAND ${GROFF} -man -Thtml ${SOURCE}/doc/tallix.1
                OUTPUT_VARIABLE html RESULT_VARIABLE result ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "groff -Thtml could not render the manual (Debian: groff)")
endif()
write_dos_text(TALLIX.HTM "${html}")

file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ARCHIVE} --format=zip ${top}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the archive could not be written")
endif()
