# The installed program: the binary, its man page and its bash completion where the
# install puts them, and the program folder beside the installed binary.
source "$(dirname "$0")/lib.sh"
BUILD=${3:?build folder}
cmake --install "$BUILD" --prefix "$T/inst" >/dev/null
for f in bin/jovaro-cli share/man/man1/jovaro-cli.1 share/bash-completion/completions/jovaro-cli; do
  [ -f "$T/inst/$f" ] && echo "$f" >>"$T/actual"
done
bash -n "$T/inst/share/bash-completion/completions/jovaro-cli" && echo "completion parses" >>"$T/actual"
CLI="$T/inst/bin/jovaro-cli"
mkdir "$T/inst/bin/JOV-Undo"
echo x >a.txt
run rename --prefix p_ --apply a.txt
ls "$T/inst/bin/JOV-Undo" | normalize >>"$T/actual"
expect <<'END'
bin/jovaro-cli
share/man/man1/jovaro-cli.1
share/bash-completion/completions/jovaro-cli
completion parses
$ jovaro-cli rename --prefix p_ --apply a.txt
a.txt -> p_a.txt
--- stderr
jovaro-cli: 1 of 1 file renamed; undo record $T/inst/bin/JOV-Undo/STAMP.JVU
--- exit 0
STAMP.JVJ
STAMP.JVU
END
