#!/usr/bin/env bash
# Parses a tool's Windows manifest as XML and checks the settings Windows reads from it.
#   manifest_test.sh TOOL.manifest VERSION DPI_AWARE DPI_AWARENESS
# DPI_AWARE and DPI_AWARENESS are the expected texts of those two settings, "none" when the tool
# declares none. Exits 77 (skipped) when xmllint is missing.
set -euo pipefail
manifest=$1 version=$2 dpiAware=${3/#none/} dpiAwareness=${4/#none/}
command -v xmllint >/dev/null || { echo "SKIP: xmllint is not installed"; exit 77; }

xmllint --noout "$manifest"
value() { xmllint --xpath "string($1)" "$manifest"; }
failed=0
check() {
  local got
  got=$(value "$2")
  if [ "$got" != "$3" ]; then
    echo "$1: expected '$3', found '$got'"
    failed=1
  fi
}
el() { printf "*[local-name()='%s']" "$1"; }
controls="//$(el dependentAssembly)/$(el assemblyIdentity)"
check "assembly version" "/$(el assembly)/$(el assemblyIdentity)/@version" "$version"
check "common controls" "$controls/@name" "Microsoft.Windows.Common-Controls"
check "common controls version" "$controls/@version" "6.0.0.0"
check "execution level" "//$(el requestedExecutionLevel)/@level" "asInvoker"
check "ui access" "//$(el requestedExecutionLevel)/@uiAccess" "false"
check "dpiAware" "//$(el dpiAware)" "$dpiAware"
check "dpiAwareness" "//$(el dpiAwareness)" "$dpiAwareness"
exit "$failed"
