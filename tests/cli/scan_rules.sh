# What a folder scan takes: every name by default (names without a dot too), '*.*' for
# the dialog's rule; hidden files and folders only with --hidden; --exclude leaves
# names out (files and folders, repeatable). A path given by name is always taken.
source "$(dirname "$0")/lib.sh"
mkdir -p p/src p/.git p/build
for f in README Makefile src/main.c src/.keep .git/config .env build/out.o notes.txt; do echo "$f" >"p/$f"; done

run rename --prefix x_ -r p
run rename --prefix x_ -r --mask '*.*' p
run rename --prefix x_ -r --hidden p
run rename --prefix x_ -r --hidden --exclude .git --exclude 'build' --exclude '*.[co]' p
run rename --prefix x_ -r --exclude '*' p/.env p
expect <<'END'
$ jovaro-cli rename --prefix x_ -r p
p/Makefile -> p/x_Makefile
p/README -> p/x_README
p/notes.txt -> p/x_notes.txt
p/build/out.o -> p/build/x_out.o
p/src/main.c -> p/src/x_main.c
--- stderr
jovaro-cli: 5 of 5 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --prefix x_ -r --mask \*.\* p
p/notes.txt -> p/x_notes.txt
p/build/out.o -> p/build/x_out.o
p/src/main.c -> p/src/x_main.c
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --prefix x_ -r --hidden p
p/.env -> p/x_.env
p/Makefile -> p/x_Makefile
p/README -> p/x_README
p/notes.txt -> p/x_notes.txt
p/.git/config -> p/.git/x_config
p/build/out.o -> p/build/x_out.o
p/src/.keep -> p/src/x_.keep
p/src/main.c -> p/src/x_main.c
--- stderr
jovaro-cli: 8 of 8 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --prefix x_ -r --hidden --exclude .git --exclude build --exclude \*.\[co\] p
p/.env -> p/x_.env
p/Makefile -> p/x_Makefile
p/README -> p/x_README
p/notes.txt -> p/x_notes.txt
p/src/.keep -> p/src/x_.keep
--- stderr
jovaro-cli: 5 of 5 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --prefix x_ -r --exclude \* p/.env p
p/.env -> p/x_.env
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
END

note "dupes finds copies without an extension, and leaves hidden ones to --hidden"
echo same >p/LICENSE
echo same >p/src/COPYING
echo same >p/.copy
run dupes -r p
run dupes -r --hidden p
expect <<'END'
# dupes finds copies without an extension, and leaves hidden ones to --hidden
$ jovaro-cli dupes -r p
p/LICENSE
p/src/COPYING
--- stderr
--- exit 0
$ jovaro-cli dupes -r --hidden p
p/.copy
p/LICENSE
p/src/COPYING
--- stderr
--- exit 0
END
