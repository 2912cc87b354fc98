# The presenters (cli, ui, pg, python, import, apps) reach the model only through its face: no
# file of theirs includes a header from core/internal; and the Python module builds on the model
# alone, not on another presenter.
file(GLOB_RECURSE sources
  ${ROOT}/cli/*.cpp ${ROOT}/cli/*.h ${ROOT}/ui/*.cpp ${ROOT}/ui/*.h ${ROOT}/pg/*.cpp ${ROOT}/pg/*.h
  ${ROOT}/import/*.cpp ${ROOT}/import/*.h ${ROOT}/apps/*.cpp ${ROOT}/apps/*.h
  ${ROOT}/python/src/*.cpp ${ROOT}/python/src/*.h)
set(found "")
foreach(source ${sources})
  if(source MATCHES "/python/src/")
    set(pattern "#include \"(core/internal|pg|cli|ui)/")
  else()
    set(pattern "#include \"core/internal/")
  endif()
  file(STRINGS ${source} lines REGEX "${pattern}")
  foreach(line ${lines})
    list(APPEND found "${source}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "a presenter includes an internal header of the model:\n${text}")
endif()
