#!/usr/bin/env bash
# Runs the replay example of the development page as a user would type it, with the built replay
# tool for build/tests/replay/replay: it must end with exit status 0, write no {"invalid": ...}
# line, and hold each "# " line that follows it in what it wrote.
# Usage: docs_example_test.sh REPLAY PAGE
set -euo pipefail
replay=$1
page=$2
# The plain code block that runs the tool, its continued lines joined.
block=$(awk '/^```/ { if (fence) { if (text ~ /build\/tests\/replay\/replay/) { printf "%s", text; exit } fence = 0 }
                      else { fence = ($0 == "```"); text = "" } ; next }
             fence { text = text $0 "\n" }' "$page" | sed -e ':a' -e '/\\$/N; s/\\\n//; ta')
[ -n "$block" ] || { echo "FAIL no replay example in $page" >&2; exit 1; }
command=$(grep -v '^# ' <<<"$block")
command=${command//build\/tests\/replay\/replay/$replay}
output=$(bash -c "$command") || { echo "FAIL $command: exit status $?" >&2; exit 1; }
failures=0
if grep -q '"invalid"' <<<"$output"; then
  echo "FAIL the replay refused the example: $output" >&2
  failures=1
fi
while IFS= read -r line; do
  [[ $output == *"${line#\# }"* ]] || { echo "FAIL \"${line#\# }\" is not in what it wrote: $output" >&2; failures=1; }
done < <(grep '^# ' <<<"$block")
[ "$failures" = 0 ] && echo "the replay example of $page ran"
exit "$failures"
