# Runs the real meshcode program: arguments, a file, standard output and the exit status.
# Called with -DMESHCODE=<program> -DWORK=<scratch folder>.
file(WRITE ${WORK}/program_test.csv "37°12'25.52\",139°25'51.02\",1137\nx,y,1\n")

execute_process(COMMAND ${MESHCODE} convert --window-texts --elv=3 --no-extension --line-format=dd.mmss ${WORK}/program_test.csv
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expected "37°12'25.52\",139°25'51.02\",1137,\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\",1137,\"37.1225,139.2551,1137\",553963,5539631,553963225,55396344,553963443,5539634434\nx,y,1,不正データです,,,,,,,,,\n")
if(NOT status EQUAL 1 OR NOT out STREQUAL expected OR NOT err MATCHES "program_test.csv:2: 不正データです")
  message(FATAL_ERROR "convert: status ${status}\n${out}\n${err}")
endif()

execute_process(COMMAND ${MESHCODE} cell --jis 553963445 OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "^553963445  2倍地域メッシュ")
  message(FATAL_ERROR "cell: status ${status}\n${out}")
endif()

execute_process(COMMAND ${MESHCODE} --help=ja OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "使い方:")
  message(FATAL_ERROR "help: status ${status}\n${out}")
endif()

execute_process(COMMAND ${MESHCODE} convert --nonsense OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT err MATCHES "unknown option")
  message(FATAL_ERROR "bad option: status ${status}\n${err}")
endif()
