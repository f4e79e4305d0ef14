# rename --map: the rename tables of the editor-based renamers, each checked on disk
# after the run. A refused table renames nothing.
source "$(dirname "$0")/lib.sh"

# table NAME FILES... : a fresh folder $NAME holding each FILE with its name as contents
table() {
  local dir=$1
  shift
  mkdir -p "$dir"
  for f in "$@"; do echo "$f" >"$dir/$f"; done
}

table one a
printf 'one/a\tb\n' | run_in rename --map - --apply
files one
table two a b
printf 'two/a\tc\ntwo/b\td\n' >two.map
run rename --map two.map --apply
files two
table swap a b
printf 'swap/a\tb\nswap/b\ta\n' | run_in rename --map - --apply
files swap
table swaps a b c d
printf 'swaps/a\tb\nswaps/b\ta\nswaps/c\td\nswaps/d\tc\n' | run_in rename --map - --apply
files swaps
table chain a b c
printf 'chain/a\tb\nchain/b\tc\nchain/c\td\n' | run_in rename --map - --apply
files chain
table cycle a b c
printf 'cycle/a\tb\ncycle/b\tc\ncycle/c\ta\n' | run_in rename --map - --apply
files cycle
ls -A cycle >>"$T/actual"
expect <<'END'
$ jovaro-cli rename --map - --apply
one/a -> one/b
--- stderr
jovaro-cli: 1 of 1 file renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= b: a
$ jovaro-cli rename --map two.map --apply
two/a -> two/c
two/b -> two/d
--- stderr
jovaro-cli: 2 of 2 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= c: a
= d: b
$ jovaro-cli rename --map - --apply
swap/a -> swap/b
swap/b -> swap/a
--- stderr
jovaro-cli: 2 of 2 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a: b
= b: a
$ jovaro-cli rename --map - --apply
swaps/a -> swaps/b
swaps/b -> swaps/a
swaps/c -> swaps/d
swaps/d -> swaps/c
--- stderr
jovaro-cli: 4 of 4 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a: b
= b: a
= c: d
= d: c
$ jovaro-cli rename --map - --apply
chain/a -> chain/b
chain/b -> chain/c
chain/c -> chain/d
--- stderr
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= b: a
= c: b
= d: c
$ jovaro-cli rename --map - --apply
cycle/a -> cycle/b
cycle/b -> cycle/c
cycle/c -> cycle/a
--- stderr
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a: c
= b: a
= c: b
a
b
c
END

table refused a b c
printf 'refused/a\t\n' | run_in rename --map - --apply
printf '\trefused/x\n' | run_in rename --map - --apply
printf 'refused/a\tx\nrefused/b\tx\n' | run_in rename --map - --apply
mkdir refused/sub
printf 'refused/a\trefused/sub/../x\nrefused/b\trefused/x\n' | run_in rename --map - --apply
printf 'refused/a\trefused/c\n' | run_in rename --map - --apply
printf 'refused/a\tsub/\nrefused/b\trefused/x\nno tab here\n' | run_in rename --map - --apply
printf 'refused/a\tx\nrefused/missing\ty\n' | run_in rename --map - --apply
printf 'refused/a\tx\nrefused/a\ty\n' | run_in rename --map - --apply
printf 'refused/a\tnofolder/x\n' | run_in rename --map - --apply
files refused
expect <<'END'
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: standard input:1: an empty name
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: standard input:1: an empty name
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: conflict: refused/a -> refused/x: another file of the run gets the same name
jovaro-cli: conflict: refused/b -> refused/x: another file of the run gets the same name (so does refused/a)
jovaro-cli: 2 conflicts: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: conflict: refused/a -> refused/sub/../x: another file of the run gets the same name
jovaro-cli: conflict: refused/b -> refused/x: another file of the run gets the same name (so does refused/a)
jovaro-cli: 2 conflicts: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: conflict: refused/a -> refused/c: the new name exists already
jovaro-cli: 1 conflict: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: standard input:1: the new name is empty: sub/
jovaro-cli: standard input:3: not an OLD<TAB>NEW line
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: refused/missing: File not found
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: standard input:2: the file is listed twice: refused/a
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: standard input:1: no such folder: nofolder/
jovaro-cli: nothing renamed
--- exit 1
= a: a
= b: b
= c: c
END

# A new name with a folder moves the file there; the dry run prints the plan only.
table move a
mkdir move/to
printf 'move/a\tmove/to/b\n' | run_in rename --map -
printf 'move/a\tmove/to/b\n' | run_in rename --map - --apply
files move
expect <<'END'
$ jovaro-cli rename --map -
move/a -> move/to/b
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --map - --apply
move/a -> move/to/b
--- stderr
jovaro-cli: 1 of 1 file renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= to/b: a
END

# A map saved with CR LF line ends, or one with a NUL byte, is refused line by line:
# the carriage return would end every new name, the NUL cut it.
table hostile a b
printf 'hostile/a\tx\r\n\r\nhostile/b\ty\r\n' >crlf.map
run rename --map crlf.map --apply
printf 'hostile/a\tx\0.txt\nhostile/b\ty\n' | run_in rename --map - --apply
files hostile
expect <<'END'
$ jovaro-cli rename --map crlf.map --apply
--- stderr
jovaro-cli: crlf.map:1: the line ends in a carriage return (a map saved with CR LF line ends?)
jovaro-cli: crlf.map:2: the line ends in a carriage return (a map saved with CR LF line ends?)
jovaro-cli: crlf.map:3: the line ends in a carriage return (a map saved with CR LF line ends?)
jovaro-cli: nothing renamed
--- exit 1
$ jovaro-cli rename --map - --apply
--- stderr
jovaro-cli: standard input:1: the line holds a NUL byte, which no file name can
jovaro-cli: nothing renamed
--- exit 1
= a: a
= b: b
END
