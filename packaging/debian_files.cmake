# Run by CPack on the staged tree of each package before it is packed: adds what Debian asks of
# every package and what a plain `cmake --install` has no use for. Manual pages are compressed
# (gzip -n, so the package does not change with the time it was built), and the copyright file
# and the changelog go into /usr/share/doc/<package>/.
cmake_minimum_required(VERSION 3.25)
find_program(GZIP gzip REQUIRED)

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} key)
  set(package ${CPACK_DEBIAN_${key}_PACKAGE_NAME})
  set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component})
  if(NOT IS_DIRECTORY ${root}${CPACK_PACKAGING_INSTALL_PREFIX})
    message(FATAL_ERROR "no staged tree of ${component} in ${root}")
  endif()
  file(GLOB_RECURSE pages ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/*.[1-9])
  foreach(page IN LISTS pages)
    execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(doc ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package})
  file(MAKE_DIRECTORY ${doc})
  file(COPY_FILE ${CPACK_MESH_SOURCE_DIR}/copyright ${doc}/copyright)
  file(COPY_FILE ${CPACK_MESH_SOURCE_DIR}/changelog ${doc}/changelog)
  execute_process(COMMAND ${GZIP} -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
  # Staged files keep the permissions of the build tree; Debian's are 0644 for data.
  file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
