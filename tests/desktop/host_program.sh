#!/usr/bin/env bash
# The host program as a player starts it: bad flags and folders it cannot use are refused with one
# line and exit status 2 before the game starts, and SIGTERM ends a running game with status 0 and
# its store on disk. Arguments: the spa program, the asset folder.
set -uo pipefail
spa="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir "$work/empty"
touch "$work/file"
refused() {
  local want="$1"
  shift
  "$spa" --headless --null "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 2 ] || fail "$* exits $status, not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$* logs $(wc -l <"$work/err") lines, not 1: $(head -3 "$work/err")"
  grep -qF "$want" "$work/err" || fail "$* does not say: $want ($(cat "$work/err"))"
  [ ! -s "$work/out" ] || fail "$* printed: $(head -3 "$work/out")"
}
refused "the asset folder $work/missing does not exist" --assets "$work/missing"
refused "the asset folder $work/file is not a folder" --assets "$work/file"
refused "the asset folder $work/empty holds no placeholders.txt" --assets "$work/empty"
refused "the data folder $work/file is not a folder" --assets "$assets" --data-dir "$work/file"
refused "unknown flag: --fullscreen" --fullscreen
refused "missing value for --test-scene" --test-scene
refused "unknown test scene: Nowhere" --test-scene Nowhere

"$spa" --headless --null --frames 1000000000 --assets "$assets" --data-dir "$work/data" >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q "QKJni.showAD" "$work/log" && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "SIGTERM: exit status $status, not 0"
grep -q "host: signal 15; ending the game" "$work/log" || fail "SIGTERM: no line about the signal"
grep -q '"UDK_RESUME_APP_NUM":1' "$work/data/UserDefault.json" || fail "SIGTERM: the store is not on disk"

[ "$failures" -eq 0 ] && echo "ALL PASSED"
exit "$failures"
