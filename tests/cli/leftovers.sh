# The undo folder as a killed run or a user left it: what a killed writer left goes
# when a command opens the folder, a record renamed to lower case keeps its journal,
# and the newest record is the one written last, whatever the time zone of its name.
source "$(dirname "$0")/lib.sh"
U="$T/prog/JOV-Undo"
mkdir d
for f in a b c; do echo "$f" >"d/$f.txt"; done

note "a run in a zone ahead of the next one: the later run is the newest"
TZ=XXX-14 run rename --quiet --prefix p_ --apply d/a.txt
TZ=XXX+12 run rename --quiet --prefix q_ --apply d/b.txt d/c.txt
run records
run undo
expect <<'END'
# a run in a zone ahead of the next one: the later run is the newest
$ jovaro-cli rename --quiet --prefix p_ --apply d/a.txt
d/a.txt -> d/p_a.txt
--- stderr
--- exit 0
$ jovaro-cli rename --quiet --prefix q_ --apply d/b.txt d/c.txt
d/b.txt -> d/q_b.txt
d/c.txt -> d/q_c.txt
--- stderr
--- exit 0
$ jovaro-cli records
1	TIME	1	STAMP.JVU
2	TIME	2	STAMP.JVU
--- stderr
--- exit 0
$ jovaro-cli undo
$T/w/d/q_c.txt -> $T/w/d/c.txt
$T/w/d/q_b.txt -> $T/w/d/b.txt
--- stderr
jovaro-cli: 2 files would be renamed back; dry run, nothing renamed (--apply renames)
--- exit 0
END

note "what killed writers left, a journal beside a record renamed to lower case"
sleep 0 &
gone=$!
wait "$gone"
: >"$U/.20240101-000000.JVU.$gone.tmp"
: >"$U/.20240101-000001.JVU.$$.tmp" # its writer runs
newest=$(ls -t "$U" | grep -m1 JVU)
newest=${newest%.JVU}
mv "$U/$newest.JVU" "$U/$newest.jvu"
touch -d '-2 minutes' "$U/$newest.JVJ"
: >"$U/20240101-000002.JVJ" # its record never appeared
touch -d '-2 minutes' "$U/20240101-000002.JVJ"
folder() {
  ls -A "$U" | sed -e "s/\.$$\./.RUNNING./" -e "s/\.$gone\./.GONE./" | normalize |
    sed -E 's/[0-9]{8}-[0-9]{6}\.jvu/STAMP.jvu/' | LC_ALL=C sort >>"$T/actual"
}
folder
run records
sed -i -E 's/[0-9]{8}-[0-9]{6}\.jvu/STAMP.jvu/' "$T/actual"
folder
expect <<'END'
# what killed writers left, a journal beside a record renamed to lower case
.STAMP.JVU.GONE.tmp
.STAMP.JVU.RUNNING.tmp
STAMP.JVJ
STAMP.JVJ
STAMP.JVJ
STAMP.JVU
STAMP.jvu
$ jovaro-cli records
1	TIME	1	STAMP.JVU
2	TIME	2	STAMP.jvu
--- stderr
--- exit 0
.STAMP.JVU.RUNNING.tmp
STAMP.JVJ
STAMP.JVJ
STAMP.JVU
STAMP.jvu
END
