# meshcode's manual page, made from its own --help, so that it says what the option table says:
# the first paragraph is NAME, the usage lines SYNOPSIS, and the rest DESCRIPTION as the help
# lays it out (its columns are aligned by hand, so it stays unfilled).
#   cmake -DMESHCODE=<program> -DLANGUAGE=en|ja -DOUTPUT=<file> -P manpage.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${MESHCODE} --help=${LANGUAGE} OUTPUT_VARIABLE help RESULT_VARIABLE failed)
execute_process(COMMAND ${MESHCODE} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR help STREQUAL "")
  message(FATAL_ERROR "${MESHCODE} --help=${LANGUAGE} failed: ${failed}")
endif()
if(LANGUAGE STREQUAL "ja")
  set(usage "使い方:")
  set(headings "名前" "書式" "説明")
  set(join "") # Japanese lines run on without a space
else()
  set(usage "Usage:")
  set(headings "NAME" "SYNOPSIS" "DESCRIPTION")
  set(join " ")
endif()
list(GET headings 0 name_heading)
list(GET headings 1 synopsis_heading)
list(GET headings 2 description_heading)

# roff reads a backslash as an escape and a line that starts with "." or "'" as a request; a
# plain "-" may come out as a hyphen, which cannot be typed back as an option.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
string(SUBSTRING "${help}" 1 -1 help)

# NAME: the first paragraph, left-aligned (a justified line of Japanese and ASCII words gapes). SYNOPSIS: the lines under the usage heading. DESCRIPTION: the
# paragraphs between the two, and all that follows.
string(FIND "${help}" "\n\n" at)
string(SUBSTRING "${help}" 0 ${at} name)
string(REPLACE "\n" "${join}" name "${name}")
math(EXPR at "${at} + 2")
string(SUBSTRING "${help}" ${at} -1 help)
string(FIND "${help}" "${usage}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no \"${usage}\" in the help")
endif()
string(SUBSTRING "${help}" 0 ${at} introduction)
string(LENGTH "${usage}\n" skip)
math(EXPR at "${at} + ${skip}")
string(SUBSTRING "${help}" ${at} -1 help)
string(FIND "${help}" "\n\n" at)
string(SUBSTRING "${help}" 0 ${at} synopsis)
math(EXPR at "${at} + 2")
string(SUBSTRING "${help}" ${at} -1 description)

file(WRITE ${OUTPUT}
  ".TH MESHCODE 1 \"\" \"${version}\"\n"
  ".SH ${name_heading}\n.ad l\n${name}\n"
  ".SH ${synopsis_heading}\n.nf\n${synopsis}\n.fi\n"
  ".SH ${description_heading}\n.nf\n${introduction}${description}.fi\n")
