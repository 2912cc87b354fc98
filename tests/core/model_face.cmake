# The presenters (cli, ui, pg, import, apps) reach the model only through its face: no file of
# theirs includes a header from core/internal.
file(GLOB_RECURSE sources
  ${ROOT}/cli/*.cpp ${ROOT}/cli/*.h ${ROOT}/ui/*.cpp ${ROOT}/ui/*.h ${ROOT}/pg/*.cpp ${ROOT}/pg/*.h
  ${ROOT}/import/*.cpp ${ROOT}/import/*.h ${ROOT}/apps/*.cpp ${ROOT}/apps/*.h)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "#include \"core/internal/")
  foreach(line ${lines})
    list(APPEND found "${source}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n" text)
  message(FATAL_ERROR "a presenter includes an internal header of the model:\n${text}")
endif()
