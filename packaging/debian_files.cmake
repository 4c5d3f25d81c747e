# CPack runs this in the staging tree of each package before packing it. For the Debian package
# it adds what Debian's policy asks of every package: the copyright file, a compressed changelog,
# and the manual page compressed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/tallix")

# gzip -9n: the best compression, without the name and time stamp, as policy asks.
function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endfunction()

list(GET CPACK_TALLIX_DEBIAN_FILES 0 copyright)
list(GET CPACK_TALLIX_DEBIAN_FILES 1 changelog)
file(COPY_FILE "${copyright}" "${doc}/copyright")
file(COPY_FILE "${changelog}" "${doc}/changelog")
compress("${doc}/changelog")
compress("${root}/share/man/man1/tallix.1")
