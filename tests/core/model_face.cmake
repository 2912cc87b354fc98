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

# What the face headers pull in reaches every presenter too: a face header includes no internal
# header but the one exact::Int holds by value (its magnitude, BigUint), which is known and waits
# to be hidden behind the face.
file(GLOB face ${ROOT}/core/*.h)
set(pulled "")
foreach(header ${face})
  file(STRINGS ${header} lines REGEX "#include \"core/internal/")
  foreach(line ${lines})
    if(NOT (header MATCHES "/core/exact_decimal\\.h$" AND line MATCHES "core/internal/big_uint\\.h"))
      list(APPEND pulled "${header}: ${line}")
    endif()
  endforeach()
endforeach()
if(pulled)
  list(JOIN pulled "\n" text)
  message(FATAL_ERROR "a header of the model's face pulls in an internal header:\n${text}")
endif()
