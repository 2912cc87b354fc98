# Sourced by the start-up benches: a private Xvfb display when there is no DISPLAY, ended on the
# way out with the work folder. Needs $work (a folder of the caller's) and sets $xvfb.
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start within 30 s" >&2; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
unset QT_QPA_PLATFORM
