# A stop signal during a long --apply finishes the rename in flight and stops: the
# program says how far it got and how to take it back, and exits 128 + the signal.
# Every file is under its old or its new name, and the undo of the printed record
# brings the tree back.
source "$(dirname "$0")/lib.sh"
N=20000
fresh() {
  rm -rf d
  mkdir d
  (cd d && seq -f 'f%05g.txt' 1 "$N" | xargs touch)
}
# interrupt SIG FIRST ARGS...: runs the program (the signal at its default, as a
# background job has SIGINT ignored), sends SIG once the file FIRST exists and appends
# the run to the transcript; the counts of the moment read N. False when the signal
# came too late to stop anything.
interrupt() {
  local sig=$1 first=$2 rc=0
  shift 2
  env --default-signal=INT "$CLI" "$@" >"$T/.out" 2>"$T/.err" &
  local pid=$!
  until [ -e "$first" ] || ! kill -0 "$pid" 2>/dev/null; do :; done
  kill -s "$sig" "$pid" 2>/dev/null || true
  wait "$pid" || rc=$?
  # Over before the signal, or the signal came after the last rename.
  grep -q 'stopped by' "$T/.err" || return 1
  done_count=$(sed -nE 's/.*stopped by SIG[A-Z]+ after ([0-9]+) of.*/\1/p' "$T/.err")
  {
    {
      printf '$ jovaro-cli'
      printf ' %q' "$@"
      echo
    } | normalize
    local lines
    lines=$(wc -l <"$T/.out")
    [ "$lines" = "$done_count" ] && echo "--- a line on standard output for each of the N files" ||
      echo "--- $lines lines on standard output for $done_count files"
    echo "--- stderr"
    sed -E -e 's/(after |: )[0-9]+ of /\1N of /g' -e 's/: [0-9]+ files? renamed back, [0-9]+ left/: N files renamed back, N left/' \
      "$T/.err" | normalize
    echo "--- exit $rc"
  } >>"$T/actual"
}
# every file under one of its two names, none twice, nothing hidden left behind
names() {
  local new old
  new=$(find d -name 'x_*' | wc -l)
  old=$(find d -name 'f*' | wc -l)
  local distinct
  distinct=$(ls d | sed 's/^x_//' | sort -u | wc -l)
  echo "# $((new + old)) files, $distinct distinct, hidden: $(ls -A d | grep -c '^\.' || true)" >>"$T/actual"
  new_count=$new
}
record_of() { sed -nE "s|.*take [a-z]+ back: jovaro-cli undo --apply (.*)$|\1|p" "$T/.err"; }

for sig in INT TERM HUP; do
  ok=
  for _ in 1 2 3 4 5; do
    fresh
    if interrupt "$sig" d/x_f00001.txt rename --prefix x_ --apply d; then ok=1 && break; fi
    rm -f "$T/prog/JOV-Undo"/*
  done
  [ -n "$ok" ] || { echo "the run was never interrupted" >&2; exit 1; }
  names
  [ "$new_count" = "$done_count" ] || { echo "$new_count renamed, $done_count reported" >&2; exit 1; }
  record=$(record_of)
  "$CLI" undo --apply "$record" >/dev/null 2>&1 || note "the undo failed"
  note "after the undo: $(ls d | grep -c '^f') of $N under their old names"
  rm -f "$T/prog/JOV-Undo"/*
done
expect <<'END'
$ jovaro-cli rename --prefix x_ --apply d
--- a line on standard output for each of the N files
--- stderr
jovaro-cli: N of 20000 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
jovaro-cli: stopped by SIGINT after N of 20000 files renamed; the others were left as they were
jovaro-cli: to take them back: jovaro-cli undo --apply $T/prog/JOV-Undo/STAMP.JVU
--- exit 130
# 20000 files, 20000 distinct, hidden: 0
# after the undo: 20000 of 20000 under their old names
$ jovaro-cli rename --prefix x_ --apply d
--- a line on standard output for each of the N files
--- stderr
jovaro-cli: N of 20000 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
jovaro-cli: stopped by SIGTERM after N of 20000 files renamed; the others were left as they were
jovaro-cli: to take them back: jovaro-cli undo --apply $T/prog/JOV-Undo/STAMP.JVU
--- exit 143
# 20000 files, 20000 distinct, hidden: 0
# after the undo: 20000 of 20000 under their old names
$ jovaro-cli rename --prefix x_ --apply d
--- a line on standard output for each of the N files
--- stderr
jovaro-cli: N of 20000 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
jovaro-cli: stopped by SIGHUP after N of 20000 files renamed; the others were left as they were
jovaro-cli: to take them back: jovaro-cli undo --apply $T/prog/JOV-Undo/STAMP.JVU
--- exit 129
# 20000 files, 20000 distinct, hidden: 0
# after the undo: 20000 of 20000 under their old names
END

note "an undo stopped part-way is finished by the same undo again"
fresh
"$CLI" rename --prefix x_ --apply d >/dev/null 2>&1
first=$(ls "$T/prog/JOV-Undo" | grep JVU)
ok=
for _ in 1 2 3 4 5; do
  if interrupt TERM d/f20000.txt undo --apply "$first"; then ok=1 && break; fi
  "$CLI" undo --apply >/dev/null 2>&1  # the undo of the undo: renamed again
  rm -f "$T/prog/JOV-Undo"/*_*
done
[ -n "$ok" ] || { echo "the undo was never interrupted" >&2; exit 1; }
names
[ "$((N - new_count))" = "$done_count" ] || { echo "$((N - new_count)) back, $done_count reported" >&2; exit 1; }
rc=0
"$CLI" undo --apply "$first" >/dev/null 2>"$T/.err" || rc=$?
note "the same undo again: exit $rc, $(tail -n 1 "$T/.err" | sed -E 's/[0-9]+ files?/N files/' | normalize)"
note "after the second undo: $(ls d | grep -c '^f') of $N under their old names"
expect <<'END'
# an undo stopped part-way is finished by the same undo again
$ jovaro-cli undo --apply STAMP.JVU
--- a line on standard output for each of the N files
--- stderr
jovaro-cli: N files renamed back, N left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
jovaro-cli: stopped by SIGTERM after N of 20000 files renamed back; the others were left as they were
jovaro-cli: to finish the undo: jovaro-cli undo --apply $T/prog/JOV-Undo/STAMP.JVU; to take it back: jovaro-cli undo --apply $T/prog/JOV-Undo/STAMP.JVU
--- exit 143
# 20000 files, 20000 distinct, hidden: 0
# the same undo again: exit 0, jovaro-cli: N files renamed back, 0 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
# after the second undo: 20000 of 20000 under their old names
END
