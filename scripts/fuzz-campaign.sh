#!/usr/bin/env bash
# The long fuzz campaign, run by hand (not in CI) before stopping work that
# touched drawing or image code:
#
#   1. the regression cases, once per build;
#   2. at least ASAN_CALLS (default 2,000,000) random calls against the
#      AddressSanitizer + UBSan build, seeds spread over PROCS processes (a
#      seed that a report stops early counts the calls it made, and more seeds
#      run until the calls are made);
#   3. PLAIN_CALLS (default 10,000,000) random calls against the plain build,
#      where every call must finish within PLAIN_SLOW_MS (default 1000).
#
# Each seed runs in its own process, so a sanitizer report, a slow call or a
# hang (SEED_TIMEOUT seconds) stops only that seed: the campaign goes on and
# lists every failing seed with its first report (and the call that made it)
# and its first slow call at the end. Prints the calls,
# calls per second (all processes together, and per process) and the slowest
# calls of each part. Exit status 1 when any seed or case failed.
#
#   bash scripts/fuzz-campaign.sh [--awaiting] [--generators NAMES]
#                                 [--skip-build] [--only asan|plain]
#
# --awaiting adds the regression cases and generators marked so (today the
# exact blurs of long rows, whose cost is width x taps by definition; see
# tests/fuzz/CallFuzzer.cpp); --generators NAMES runs
# only those generator classes (comma separated, or all / none). A sanitizer
# report ends its seed, so a frequent class can hide a rarer one: a campaign
# per class finds both. Environment: PROCS
# (default: half the cores, at most 8), ASAN_CALLS, PLAIN_CALLS,
# CALLS_PER_SEED_ASAN (default 50000), CALLS_PER_SEED_PLAIN (100000),
# SEED_BASE (default 1000: the first seed), ASAN_SLOW_MS (10000),
# PLAIN_SLOW_MS (1000), SEED_TIMEOUT (900), OUT (the log directory).
# To replay a failing seed: build*/tests/wyr_fuzz --seeds S-S --calls N
# --no-regressions [--awaiting] --verbose (the last call printed is the one).
set -uo pipefail
source "$(dirname "$0")/env.sh"

awaiting=""
generators=()
build=1
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --awaiting) awaiting="--awaiting" ;;
    --generators) generators=(--generators "$2"); shift ;;
    --skip-build) build=0 ;;
    --only) only="$2"; shift ;;
    *) echo "usage: fuzz-campaign.sh [--awaiting] [--generators NAMES] [--skip-build] [--only asan|plain]" >&2; exit 2 ;;
  esac
  shift
done

cores=$(nproc)
PROCS="${PROCS:-$(( cores / 2 > 8 ? 8 : (cores / 2 < 1 ? 1 : cores / 2) ))}"
ASAN_CALLS="${ASAN_CALLS:-2000000}"
PLAIN_CALLS="${PLAIN_CALLS:-10000000}"
CALLS_PER_SEED_ASAN="${CALLS_PER_SEED_ASAN:-50000}"
CALLS_PER_SEED_PLAIN="${CALLS_PER_SEED_PLAIN:-100000}"
SEED_BASE="${SEED_BASE:-1000}"
ASAN_SLOW_MS="${ASAN_SLOW_MS:-10000}"
PLAIN_SLOW_MS="${PLAIN_SLOW_MS:-1000}"
SEED_TIMEOUT="${SEED_TIMEOUT:-900}"
OUT="${OUT:-$ROOT/out/fuzz-campaign/$(date -u +%Y%m%d-%H%M%S)}"
mkdir -p "$OUT"

# abort_on_error: a report ends in SIGABRT, on which the fuzzer prints the
# seed, call and number of calls done.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:abort_on_error=1

if [ "$build" = 1 ]; then
  WYR_BUILD_TARGET=wyr_fuzz build_native "$ROOT/build" || exit 1
  WYR_BUILD_TARGET=wyr_fuzz build_native "$ROOT/build-asan" -DWYR_SANITIZE=ON || exit 1
fi

status=0

# One process's share of the calls: seeds worker, worker + PROCS, ... until
# it has made its share (a seed a sanitizer stopped counts the calls it made
# before; at most four times the planned seeds, in case seeds hang). One log
# per seed.
worker() {  # name binary worker calls-per-seed share slow-ms
  local name="$1" bin="$2" w="$3" per="$4" share="$5" slow="$6"
  local k=$w made=0 n=0 seed log limit=$(( 4 * (share / per + 1) * PROCS ))
  while [ "$made" -lt "$share" ] && [ "$k" -lt "$limit" ]; do
    seed=$((SEED_BASE + k))
    log="$OUT/$name-seed-$seed.log"
    timeout "$SEED_TIMEOUT" "$bin" --seeds "$seed-$seed" --calls "$per" --slow-ms "$slow" --no-regressions \
      $awaiting "${generators[@]}" >"$log" 2>&1
    n=$(grep -oE '[0-9]+ calls in [0-9.]+ s|after [0-9]+ calls' "$log" | grep -oE '[0-9]+' | head -1)
    made=$((made + ${n:-0}))
    k=$((k + PROCS))
  done
}

# Calls, rate and slowest calls of one part, from its seed logs.
summarise() {  # name seconds
  local name="$1" seconds="$2"
  /usr/bin/python3 - "$OUT" "$name" "$seconds" "$PROCS" <<'EOF'
import glob, os, re, sys
out, name, seconds, procs = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
calls = 0; busy = 0.0; slow = []; failed = []; finished = 0; stopped_calls = 0
for path in sorted(glob.glob(os.path.join(out, name + '-seed-*.log'))):
    seed = re.search(r'seed-(\d+)\.log', path).group(1)
    text = open(path, errors='replace').read()
    m = re.search(r'(\d+) calls in ([\d.]+) s', text)
    if m:
        calls += int(m.group(1)); busy += float(m.group(2)); finished += 1
    stop = re.search(r'stopped in seed \d+ at call (\d+) \((\S+)\) after (\d+) calls', text)
    if stop:
        stopped_calls += int(stop.group(3))
    for s in re.finditer(r'^\s+([\d.]+) ms\s+(\S+) \(seed (\d+), call (\d+)\)', text, re.M):
        slow.append((float(s.group(1)), s.group(2), s.group(3), s.group(4)))
    report = next((l.strip() for l in text.splitlines() if 'runtime error' in l or 'ERROR: AddressSanitizer' in l
                   or 'ERROR: LeakSanitizer' in l or 'pins ' in l), None)
    slowlines = [l.strip() for l in text.splitlines() if ' took ' in l and l.startswith('seed ')]
    if report or slowlines or not m:
        parts = []
        if report:
            parts.append((f'call {stop.group(1)} ({stop.group(2)}): ' if stop else '') + report)
        elif not m:
            parts.append('no summary (hang, timeout or crash): see ' + os.path.basename(path))
        if slowlines:
            parts.append('slow: ' + slowlines[0] + (f' (+{len(slowlines) - 1} more)' if len(slowlines) > 1 else ''))
        failed.append((seed, '; '.join(parts)))
print(f'{name}: {calls + stopped_calls} calls ({calls} in {finished} seeds that finished, {stopped_calls} before a '
      f'sanitizer stopped a seed), {seconds:.0f} s wall over {procs} processes: '
      f'{(calls + stopped_calls) / max(seconds, 1e-9):.0f} calls/s together; '
      f'{calls / max(busy, 1e-9):.0f} calls/s per process in the finished seeds')
print(f'{name}: slowest calls')
for ms, call, seed, idx in sorted(slow, reverse=True)[:10]:
    print(f'  {ms:10.2f} ms  {call} (seed {seed}, call {idx})')
print(f'{name}: {len(failed)} failing seeds')
for seed, why in failed:
    print(f'  seed {seed}: {why}')
sys.exit(1 if failed else 0)
EOF
}

part() {  # name binary total per slow
  local name="$1" bin="$2" total="$3" per="$4" slow="$5"
  local share=$(( (total + PROCS - 1) / PROCS ))
  echo "== $name: at least $total calls in seeds of $per from seed $SEED_BASE, $PROCS processes, slow limit $slow ms"
  echo "== $name: regression cases (each in its own process)"
  local c flag
  while read -r c flag; do
    [ "$flag" = awaiting ] && [ -z "$awaiting" ] && continue
    if "$bin" --case "$c" --calls 0 --slow-ms "$slow" --verbose >"$OUT/$name-case-$c.log" 2>&1; then
      echo "  $c: ok ($(grep -o 'slowest call [^)]*' "$OUT/$name-case-$c.log" | head -1))"
    else
      status=1
      echo "  $c: FAILED: $(grep -m1 -E 'runtime error|ERROR|took|gives|raised|balance' "$OUT/$name-case-$c.log")"
    fi
  done < <("$bin" --list-cases)
  local start=$SECONDS w
  # (the workers' own stderr would only repeat "Aborted" for each stopped seed)
  for ((w = 0; w < PROCS; ++w)); do worker "$name" "$bin" "$w" "$per" "$share" "$slow" 2>/dev/null & done
  wait
  summarise "$name" $((SECONDS - start)) | tee "$OUT/$name-summary.txt"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
}

[ "$only" = plain ] || part asan "$ROOT/build-asan/tests/wyr_fuzz" "$ASAN_CALLS" "$CALLS_PER_SEED_ASAN" "$ASAN_SLOW_MS"
[ "$only" = asan ] || part plain "$ROOT/build/tests/wyr_fuzz" "$PLAIN_CALLS" "$CALLS_PER_SEED_PLAIN" "$PLAIN_SLOW_MS"
echo "== logs in $OUT"
exit $status
