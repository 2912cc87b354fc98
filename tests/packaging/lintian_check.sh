#!/usr/bin/env bash
# Runs lintian on each package: any error fails, and so does any warning whose tag is not among
# the accepted ones (the caller lists them, each with the reason it is left).
#   lintian_check.sh PACKAGE.deb... -- [ACCEPTED-TAG]...
set -uo pipefail
debs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do debs+=("$1"); shift; done
shift || true
accepted=" $* "

status=0
for deb in "${debs[@]}"; do
  report=$(lintian --no-cfg "$deb" 2>&1)
  lintian_status=$?
  while IFS= read -r line; do
    case $line in
      E:*) echo "lintian error: $line" >&2; status=1 ;;
      W:*)
        tag=$(awk '{ print $3 }' <<<"$line")
        if [[ $accepted != *" $tag "* ]]; then echo "lintian warning: $line" >&2; status=1; fi ;;
    esac
  done <<<"$report"
  # lintian itself failing (not a tag) is a failure too.
  if [ $lintian_status -ne 0 ] && ! grep -q '^E:' <<<"$report"; then
    echo "lintian failed on $deb: $report" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "lintian: ${#debs[@]} packages, no errors, no unexplained warnings"
exit $status
