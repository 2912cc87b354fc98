# meshcode's completion for bash, made from its own --help so that it offers what the option table
# holds: the commands of the usage lines, and every option, with "=" where it takes a value.
#   cmake -DMESHCODE=<program> -DOUTPUT=<file> -P completion.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${MESHCODE} --help=en OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed OR help STREQUAL "")
  message(FATAL_ERROR "${MESHCODE} --help=en failed: ${failed}")
endif()

string(REGEX MATCHALL "\n  meshcode [a-z]+" commands "${help}")
list(TRANSFORM commands REPLACE "\n  meshcode " "")
list(REMOVE_DUPLICATES commands)
# An option followed by "=" anywhere in the help takes a value; the same option may also appear
# bare in the prose, so the "=" form wins.
string(REGEX MATCHALL "--[a-z][a-z0-9-]*=?" options "${help}")
list(REMOVE_DUPLICATES options)
set(words)
foreach(option IN LISTS options)
  string(REGEX REPLACE "=$" "" bare "${option}")
  if(NOT option MATCHES "=$" AND "${bare}=" IN_LIST options)
    continue()
  endif()
  list(APPEND words ${option})
endforeach()
list(REMOVE_DUPLICATES words)
if(NOT commands OR NOT words)
  message(FATAL_ERROR "no commands or no options in ${MESHCODE} --help=en")
endif()
list(JOIN commands " " commands)
list(JOIN words " " words)

file(WRITE ${OUTPUT} "# bash completion for meshcode, made from meshcode --help=en by completion.cmake
_meshcode()
{
    local cur=\${COMP_WORDS[COMP_CWORD]}
    if [[ \$cur == -* ]]; then
        COMPREPLY=(\$(compgen -W '${words}' -- \"\$cur\"))
        # An option that takes a value is completed up to its \"=\", where the value is typed.
        [[ \${COMPREPLY[0]} == *= ]] && compopt -o nospace
    elif [[ \$COMP_CWORD -eq 1 ]]; then
        COMPREPLY=(\$(compgen -W '${commands}' -- \"\$cur\"))
    fi
}
complete -o default -F _meshcode meshcode
")
