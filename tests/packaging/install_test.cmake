# Installs the build into a fresh prefix and checks that each tool, its desktop entry and its
# icon are where desktops look for them, and that the entry starts that program with that icon.
#   cmake -DBUILD=… -DPREFIX=… -DBINDIR=… -DDATADIR=… "-DTOOLS=nordaq=Name;velmor=Name" -P install_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()

foreach(entry IN LISTS TOOLS)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 tool)
  list(GET entry 1 name)
  set(desktop ${PREFIX}/${DATADIR}/applications/${tool}.desktop)
  foreach(file ${PREFIX}/${BINDIR}/${tool} ${desktop} ${PREFIX}/${DATADIR}/icons/hicolor/32x32/apps/${tool}.xpm)
    if(NOT EXISTS ${file})
      message(SEND_ERROR "not installed: ${file}")
    endif()
  endforeach()
  if(EXISTS ${desktop})
    file(STRINGS ${desktop} lines ENCODING UTF-8)
    foreach(line "Type=Application" "Name=${name}" "Exec=${tool}" "Icon=${tool}"
                 "StartupWMClass=${tool}")
      if(NOT line IN_LIST lines)
        message(SEND_ERROR "${tool}.desktop lacks the line ${line}")
      endif()
    endforeach()
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
