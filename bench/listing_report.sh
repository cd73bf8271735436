# shellcheck shell=bash
# Sourced by the listing benches. `listing_report WORK RUNS BASELINE CLIENT [BASELINE CLIENT ...]` times
# every client command line beside its baseline, a plain fetch of the same pages (curl, one process over
# one kept-alive connection, bodies thrown away), with hyperfine (-N, output to a pipe), measures the peak
# memory of each, and prints the time beyond the baseline and whether the aims are met: at most 150 ms
# beyond the baseline and at most 24 MiB peak. Command lines are split at blanks (no shell quoting).

# `listing_tools EXECUTABLE...`: stops unless every executable is built; installs hyperfine, curl and time
# when missing.
listing_tools() {
  local exe
  for exe in "$@"; do
    [[ -x $exe ]] || { echo "missing $exe (build it first: scripts/build)" >&2; exit 1; }
  done
  # shellcheck source=scripts/packages
  . "$root/scripts/packages"
  install_missing hyperfine curl time >/dev/null
}

# `plain_fetch [CURL-OPTION...] URL...`: the baseline command line of the given pages, each body thrown away.
plain_fetch() {
  local line="curl -s --fail" arg
  for arg in "$@"; do
    if [[ $arg == http://* ]]; then line+=" -o /dev/null $arg"; else line+=" $arg"; fi
  done
  echo "$line"
}

listing_report() {
  local work=$1 runs=$2
  shift 2
  local -a pairs=("$@") unique=()
  local cmd seen
  for cmd in "${pairs[@]}"; do
    seen=0
    for u in "${unique[@]}"; do [[ $u == "$cmd" ]] && seen=1; done
    ((seen)) || unique+=("$cmd")
  done
  hyperfine -N --warmup 2 --runs "$runs" --style basic --output=pipe --export-json "$work/times.json" \
    "${unique[@]}" >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log" >&2; return 1; }
  : >"$work/peaks"
  for cmd in "${unique[@]}"; do
    # shellcheck disable=SC2086
    /usr/bin/time -f %M -o "$work/peak" $cmd >/dev/null 2>&1 || { echo "failed: $cmd" >&2; return 1; }
    printf '%s\t%s\n' "$cmd" "$(tail -n1 "$work/peak")" >>"$work/peaks"
  done
  python3 - "$work/times.json" "$work/peaks" "${pairs[@]}" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peaks = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
pairs = sys.argv[3:]
def name(command, words=7):
    parts = command.split()
    return " ".join([parts[0].split("/")[-1]] + parts[1:words])
print(f"{'command line':<56} {'median ms':>9} {'stddev':>7} {'fetch ms':>8} {'beyond ms':>9} {'peak MiB':>8}  aims")
missed = []
for base, client in zip(pairs[0::2], pairs[1::2]):
    t, b = times[client], times[base]
    beyond = (t["median"] - b["median"]) * 1e3
    peak = int(peaks[client]) / 1024
    ok = beyond <= 150 and peak <= 24
    if not ok:
        missed.append(name(client))
    print(f"{name(client):<56} {t['median']*1e3:9.1f} {t['stddev']*1e3:7.1f} {b['median']*1e3:8.1f} "
          f"{beyond:9.1f} {peak:8.1f}  {'met' if ok else 'NOT met'}")
def fetched(command):
    urls = [w for w in command.split() if w.startswith("http://")]
    path = urls[0].split("/", 3)[-1].split("?")[0] if urls else ""
    return f"curl: {len(urls)} page{'s' if len(urls) != 1 else ''} of /{path}"
for base in dict.fromkeys(pairs[0::2]):
    print(f"{fetched(base)[:56]:<56} {times[base]['median']*1e3:9.1f} {times[base]['stddev']*1e3:7.1f} "
          f"{'':>8} {'':>9} {int(peaks[base]) / 1024:8.1f}")
print("aims (<= 150 ms beyond the plain fetch, <= 24 MiB peak): " +
      ("met by every command line" if not missed else "NOT met by " + ", ".join(missed)))
PY
}
