#!/bin/bash
# meshcode installed like a tool: `cmake --install` into a fresh prefix puts the program and its
# manual pages there, the program runs from there, and man (or groff without man-db) reads the
# pages. Skipped (77) when neither can be found.
#   install_test.sh CMAKE BUILD PREFIX BINDIR MANDIR
set -u
cmake=$1 build=$2 prefix=$3 bindir=$4 mandir=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$prefix"
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

meshcode=$prefix/$bindir/meshcode
[ -x "$meshcode" ] || fail "not installed: $meshcode"
version=$("$meshcode" --version) || fail "--version: status $?"
[[ $version =~ ^meshcode\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $version"

out=$(printf '35.681236,139.767125\n' | "$meshcode" convert --levels=3,6) || fail "convert: status $?"
[[ $out == 35.681236,139.767125,53394611,53394611323 ]] || fail "convert wrote: $out"

for page in "$prefix/$mandir/man1/meshcode.1" "$prefix/$mandir/ja/man1/meshcode.1"; do
    [ -f "$page" ] || fail "not installed: $page"
done

# What a reader of the page sees: the option table's options, and its text unharmed by roff
# (which warns of an escape or request it cannot read).
render() {
    if command -v man >/dev/null; then
        MANWIDTH=120 MANPAGER=cat PAGER=cat LC_ALL=C.UTF-8 man --warnings -l "$1" 2>"$prefix/warnings"
    elif command -v groff >/dev/null; then
        groff -ww -k -man -Tutf8 "$1" 2>"$prefix/warnings" | sed 's/.\x08//g'
    else
        exit 77
    fi
}
en=$(render "$prefix/$mandir/man1/meshcode.1") || fail "man -l: status $?"
[ ! -s "$prefix/warnings" ] || fail "the English page has faults: $(cat "$prefix/warnings")"
for want in "NAME" "regional" "SYNOPSIS" "meshcode count --level=LEVEL [OPTION]... [FILE]..." \
            "--output-encoding=utf-8|utf-8-bom|cp932" "--sum=COL" "dd°mm'ss.ss\"" "不正データです"; do
    grep -qF -- "$want" <<<"$en" || fail "the English page lacks: $want"$'\n'"$en"
done
# The Japanese name runs on without a space, so roff may warn that it cannot break it.
ja=$(render "$prefix/$mandir/ja/man1/meshcode.1") || fail "man -l (ja): status $?"
for want in "書式" "meshcode count --level=レベル" "--output-encoding=utf-8" "標準エラー"; do
    grep -qF -- "$want" <<<"$ja" || fail "the Japanese page lacks: $want"$'\n'"$ja"
done
echo "installed: $meshcode ($version) and its manual pages"
