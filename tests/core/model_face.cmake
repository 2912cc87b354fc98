# The presenters reach the model only through its face, the headers at the top of core/ and
# import/. Two facts together make that hold for everything a presenter compiles:
# - each face header pulls in, through all its includes as the compiler resolves them, no header
#   but other face headers (none from core/internal, none of a presenter's);
# - no presenter's file includes an internal header, and the Python module's C++ includes nothing
#   of the project but core's face headers, its own and the generated version, so that it builds
#   on the core library alone and never on another presenter.
# Run with -DROOT=<source tree> -DCXX=<the C++ compiler>; one preprocessing per face header.
if(NOT ROOT OR NOT CXX)
  message(FATAL_ERROR "run with -DROOT=<source tree> -DCXX=<the C++ compiler>")
endif()

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
# The folders of the tree, which an include in angle brackets could reach through the one root.
set(tree "core|import|cli|ui|pg|apps|python|qgis_plugin|tests|bench|fuzz")
set(faults "")

file(GLOB face RELATIVE ${ROOT} ${ROOT}/core/*.h ${ROOT}/import/*.h)
foreach(header ${face})
  # -MM leaves out the system's headers and lists every other header the preprocessor opens.
  execute_process(COMMAND ${CXX} -std=c++20 -I${ROOT} -MM -x c++ ${ROOT}/${header}
    RESULT_VARIABLE status OUTPUT_VARIABLE rule ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    list(APPEND faults "${header}: the preprocessor failed: ${error}")
    continue()
  endif()
  string(REGEX REPLACE "\\\\\n" " " rule "${rule}")
  string(REGEX REPLACE "^[^:]*:" "" rule "${rule}")
  string(REGEX MATCHALL "[^ \t\n]+" pulled "${rule}")
  foreach(path ${pulled})
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${ROOT} NORMALIZE)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${ROOT})
    if(NOT path MATCHES "^(core|import)/[^/]+\\.h$")
      list(APPEND faults "${header} pulls in ${path}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/cli/*.cpp ${ROOT}/cli/*.h ${ROOT}/ui/*.cpp ${ROOT}/ui/*.h ${ROOT}/pg/*.cpp ${ROOT}/pg/*.h
  ${ROOT}/import/*.cpp ${ROOT}/import/*.h ${ROOT}/apps/*.cpp ${ROOT}/apps/*.h
  ${ROOT}/python/src/*.cpp ${ROOT}/python/src/*.h)
foreach(source ${sources})
  file(STRINGS ${ROOT}/${source} lines REGEX "${include_line}")
  foreach(line ${lines})
    string(REGEX REPLACE "${include_line}.*" "\\1" included "${line}")
    if(included MATCHES "^core/internal/")
      list(APPEND faults "${source} includes ${included}")
    endif()
    if(NOT source MATCHES "^python/src/")
      continue()
    endif()
    if(included MATCHES "/" AND (line MATCHES "\"" OR included MATCHES "^(${tree})/")
       AND NOT included MATCHES "^core/[^/]+\\.h$")
      list(APPEND faults "${source} includes ${included}, which is not a face header of core")
    elseif(NOT included MATCHES "/" AND line MATCHES "\"" AND NOT EXISTS ${ROOT}/python/src/${included}
           AND NOT included STREQUAL "mesh_version.h")
      list(APPEND faults "${source} includes ${included}, which is neither the module's own nor the version")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "the model's face is crossed:\n${text}")
endif()
