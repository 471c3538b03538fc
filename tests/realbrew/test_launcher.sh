#!/usr/bin/env bash
# run-as-brewuser without the fixture: outside CI it reports itself skipped (exit 77) in exactly
# one line; in CI (CI=true) a missing fixture is a failure. Needs neither root nor the fixture:
# whichever is missing here, the launcher stops before it touches Homebrew.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
missing=$(mktemp -d)
trap 'rm -rf "$missing"' EXIT
failures=0

# expect <name> <CI value> <exit status> <output stream> <line pattern>
expect() {
    local name=$1 ci=$2 status=$3 stream=$4 pattern=$5 out err got text
    out=$(mktemp) err=$(mktemp)
    env CI="$ci" CELLARIX_REALBREW_DIR="$missing/absent" "$here/run-as-brewuser" -- /bin/true \
        >"$out" 2>"$err"
    got=$?
    if [ "$stream" = stdout ]; then text=$(cat "$out"); else text=$(cat "$err"); fi
    if [ "$got" != "$status" ]; then
        echo "FAIL $name: exit $got, expected $status"; failures=$((failures + 1))
    elif [ "$(printf '%s\n' "$text" | wc -l)" != 1 ] || ! grep -Eq "$pattern" <<<"$text"; then
        echo "FAIL $name: expected one line matching '$pattern', got:"; printf '%s\n' "$text"
        failures=$((failures + 1))
    else
        echo "PASS $name: $text"
    fi
    rm -f "$out" "$err"
}

expect "developer machine" "" 77 stdout '^realbrew: skipped: .+'
expect "CI" true 1 stderr '^realbrew: .+ \(required in CI\)$'
[ "$failures" = 0 ]
