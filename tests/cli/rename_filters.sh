# rename with filters: the dry run prints the plan and renames nothing; --apply renames
# and prints what it did; a saved filter list loads in its place among the options.
source "$(dirname "$0")/lib.sh"
mkdir -p d/sub
echo 1 >"d/01 - one.txt"
echo 2 >"d/02 - two.TXT"
echo 3 >d/keep
echo 4 >"d/sub/03 - three.txt"

run rename --remove-track --prefix "new " --case upper --mask "*.txt" d
files d
run rename --remove-track --prefix "new " --case upper --all -r d
run rename --remove-track --prefix "new " --case upper --mask "*.txt" -r --apply d
files d
expect <<'END'
$ jovaro-cli rename --remove-track --prefix new\  --case upper --mask \*.txt d
d/01 - one.txt -> d/NEW ONE.TXT
d/02 - two.TXT -> d/NEW TWO.TXT
--- stderr
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
= 01 - one.txt: 1
= 02 - two.TXT: 2
= keep: 3
= sub/03 - three.txt: 4
$ jovaro-cli rename --remove-track --prefix new\  --case upper --all -r d
d/01 - one.txt -> d/NEW ONE.TXT
d/02 - two.TXT -> d/NEW TWO.TXT
d/keep -> d/NEW KEEP
d/sub/03 - three.txt -> d/sub/NEW THREE.TXT
--- stderr
jovaro-cli: 4 of 4 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --remove-track --prefix new\  --case upper --mask \*.txt -r --apply d
d/01 - one.txt -> d/NEW ONE.TXT
d/02 - two.TXT -> d/NEW TWO.TXT
d/sub/03 - three.txt -> d/sub/NEW THREE.TXT
--- stderr
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= NEW ONE.TXT: 1
= NEW TWO.TXT: 2
= keep: 3
= sub/NEW THREE.TXT: 4
END

# A saved list in the place of --filters, between two options.
printf '2\r\n3\r\nNEW\r\nold\r\n2\r\n-x\r\n\r\n' >list.jvx
run rename --suffix _a --filters list.jvx --remove _a d/keep "d/NEW ONE.TXT"
run rename --suffix _a --filters list.jvx --remove _a --json d/keep "d/NEW ONE.TXT"
run rename --suffix _a --filters list.jvx --remove _a -0 d/keep "d/NEW ONE.TXT"
run rename --filters missing.jvx d/keep
printf '0\r\n' >empty.jvx
run rename --filters empty.jvx d/keep
expect <<'END'
$ jovaro-cli rename --suffix _a --filters list.jvx --remove _a d/keep d/NEW\ ONE.TXT
d/keep -> d/keep-x
d/NEW ONE.TXT -> d/old ONE-x.TXT
--- stderr
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --suffix _a --filters list.jvx --remove _a --json d/keep d/NEW\ ONE.TXT
{"old":"d/keep","new":"d/keep-x","status":"rename"}
{"old":"d/NEW ONE.TXT","new":"d/old ONE-x.TXT","status":"rename"}
--- stderr
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --suffix _a --filters list.jvx --remove _a -0 d/keep d/NEW\ ONE.TXT
d/keep\0d/keep-x\0d/NEW ONE.TXT\0d/old ONE-x.TXT\0--- stderr
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --filters missing.jvx d/keep
--- stderr
jovaro-cli: cannot load filter list missing.jvx: File not found
--- exit 1
$ jovaro-cli rename --filters empty.jvx d/keep
--- stderr
jovaro-cli: cannot load filter list empty.jvx: it holds 0 filters
--- exit 1
END

# An empty parameter is refused as the desktop program refuses it.
run rename --prefix "" d/keep
printf '1\r\n6\r\nx\r\n\r\n' >badcase.jvx
run rename --filters badcase.jvx d/keep
expect <<'END'
$ jovaro-cli rename --prefix '' d/keep
--- stderr
jovaro-cli: Prefix: filter parameter empty, 1 required
--- exit 2
$ jovaro-cli rename --filters badcase.jvx d/keep
--- stderr
jovaro-cli: cannot load filter list badcase.jvx: 'x' is not a valid integer value
--- exit 1
END

note "jov.cfg in the program folder sets what no option sets"
echo x >"d/Mixed Case.txt"
python3 -c 'import sys; b = bytearray(96); b[2] = 1; sys.stdout.buffer.write(bytes(b))' >"$T/prog/jov.cfg"
run rename --replace case CASE "d/Mixed Case.txt"
run rename --no-case-sensitive --replace case CASE "d/Mixed Case.txt"
head -c 10 /dev/zero >"$T/prog/jov.cfg"
run rename --replace case CASE "d/Mixed Case.txt"
expect <<'END'
# jov.cfg in the program folder sets what no option sets
$ jovaro-cli rename --replace case CASE d/Mixed\ Case.txt
--- stderr
jovaro-cli: 0 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --no-case-sensitive --replace case CASE d/Mixed\ Case.txt
d/Mixed Case.txt -> d/Mixed CASE.txt
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --replace case CASE d/Mixed\ Case.txt
d/Mixed Case.txt -> d/Mixed CASE.txt
--- stderr
jovaro-cli: $T/prog/jov.cfg: not a configuration file of 96 bytes; using the defaults
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
END
