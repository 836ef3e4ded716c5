# Run by cpack on its staging tree before it packs it: what Debian asks of a package's documentation.
# CPACK_TEMPORARY_INSTALL_DIRECTORY holds the tree as cmake --install made it under the prefix.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "no staging tree at ${root}")
endif()
find_program(GZIP gzip REQUIRED)
# -n: no name or time stamp inside, so the same build gives the same bytes.
function(pv_gzip file)
  execute_process(COMMAND ${GZIP} -9nf "${file}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()
file(GLOB pages "${root}/${CPACK_PV_MANDIR}/man1/*.1")
foreach(page ${pages})
  pv_gzip("${page}")
endforeach()
set(doc "${root}/${CPACK_PV_DOCDIR}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_PV_DEB_DOC}/copyright" "${CPACK_PV_DEB_DOC}/changelog.Debian" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
pv_gzip("${doc}/changelog.Debian")
