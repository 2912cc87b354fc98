#!/usr/bin/env bash
# The completion for bash offers meshcode's commands as the first word, its options (up to the
# "=" of one that takes a value) after a "-", and leaves other words to bash's file completion.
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
check "meshcode co"                      "convert cover compact count"
check "meshcode di"                      "distance dissolve"
check "meshcode cover --mo"              "--mode="
check "meshcode ne"                      "neighbours"
check "meshcode convert --lev"           "--level= --levels="
check "meshcode convert --output-enc"    "--output-encoding="
check "meshcode --vers"                  "--version"
check "meshcode --help"                  "--help"
# A file name, and a command word after the first: bash's own completion (nothing offered here).
check "meshcode convert gp"              ""
check "meshcode convert co"              ""
exit $failed
