# Starts a tool where it can have no window, and checks that it says so and ends with status 1
# instead of aborting. Run as: cmake -DTOOL=<executable> -DNAME=<program name> -P without_display.cmake
set(ja_start "${NAME}: 画面を表示できません。グラフィック表示の環境が必要です")
set(en_start "${NAME}: cannot show a window: a graphical display is needed")

# Each case: the reason in Japanese, the reason in English, then what `cmake -E env` is given.
# No X server listens on :59999 (its socket would be /tmp/.X11-unix/X59999).
set(cases
  "DISPLAY が設定されていません|DISPLAY is not set|--unset=DISPLAY"
  "ディスプレイ :59999 を開けません|cannot open the display :59999|DISPLAY=:59999"
)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 ja)
  list(GET parts 1 en)
  list(GET parts 2 setting)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY ${setting} ${TOOL}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected "${ja_start} (${ja})。\n${en_start} (${en}).\n")
  if(NOT status STREQUAL "1" OR NOT err STREQUAL expected OR NOT out STREQUAL "")
    message(FATAL_ERROR "${NAME} with ${setting}: status ${status}\nstderr:\n${err}\nexpected:\n${expected}stdout:\n${out}")
  endif()
  message(STATUS "${NAME} with ${setting}: status 1 and the two lines")
endforeach()
