#!/usr/bin/env bash
# The completion for bash offers meshcode's commands as the first word; after a command and a "-",
# the options that command takes (up to the "=" of one that takes a value); after such an "=", the
# values of an option that takes a fixed set; and leaves other words to bash's file completion.
# A line's words are split at blanks only, so "--format = ge" stands for how bash itself splits
# "--format=ge" at the "=".
#   completion_test.sh COMPLETION-FILE
source "$1"
failed=0
check() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _meshcode 2>/dev/null
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$expected" ]; then
    echo "\"$line\": offered \"$got\", expected \"$expected\"" >&2
    failed=1
  fi
}
check "meshcode co"                      "convert cover count compact"
check "meshcode di"                      "distance dissolve"
check "meshcode cover --mo"              "--mode="
check "meshcode ne"                      "neighbours"
check "meshcode convert --lev"           "--levels="
check "meshcode count --lev"             "--level="
check "meshcode cell --fo"               "--format="
check "meshcode convert --rej"           "--rejects="
check "meshcode cover --rej"             ""
check "meshcode neighbors --ri"          "--ring"
check "meshcode convert --output-enc"    "--output-encoding="
check "meshcode --vers"                  "--version"
check "meshcode --help"                  "--help"
check "meshcode convert --format="       "--format=csv --format=geojson"
check "meshcode convert --format = ge"   "geojson"
check "meshcode convert --format ="      "csv geojson"
check "meshcode count --format=w"        "--format=wkt"
check "meshcode cover --level=2"         "--level=2 --level=2x"
check "meshcode convert --encoding=c"    "--encoding=cp932"
check "meshcode cover --mode=c"          "--mode=centre --mode=center"
check "meshcode cell --twofold-form=r"   "--twofold-form=row-column"
check "meshcode convert --threads="      ""
check "meshcode convert --lat="          ""
# A file name, and a command word after the first: bash's own completion (nothing offered here).
check "meshcode convert gp"              ""
check "meshcode convert co"              ""
exit $failed
