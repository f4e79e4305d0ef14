# The installed program: the binary, its man page and its bash completion where the
# install puts them; an installed program keeps its files in the user's data folder,
# even where it could write beside itself, and makes its undo folder there.
source "$(dirname "$0")/lib.sh"
BUILD=${3:?build folder}
cmake --install "$BUILD" --prefix "$T/inst" >/dev/null
for f in bin/jovaro-cli share/man/man1/jovaro-cli.1 share/bash-completion/completions/jovaro-cli; do
  [ -f "$T/inst/$f" ] && echo "$f" >>"$T/actual"
done
bash -n "$T/inst/share/bash-completion/completions/jovaro-cli" && echo "completion parses" >>"$T/actual"
CLI="$T/inst/bin/jovaro-cli"
export XDG_DATA_HOME="$T/xdg"
echo x >a.txt
run rename --prefix p_ --apply a.txt
ls "$T/xdg/jovaro/JOV-Undo" | normalize >>"$T/actual"
[ -e "$T/inst/bin/JOV-Undo" ] || note "nothing written beside the installed program"
expect <<'END'
bin/jovaro-cli
share/man/man1/jovaro-cli.1
share/bash-completion/completions/jovaro-cli
completion parses
$ jovaro-cli rename --prefix p_ --apply a.txt
a.txt -> p_a.txt
--- stderr
jovaro-cli: made the undo folder $T/xdg/jovaro/JOV-Undo
jovaro-cli: 1 of 1 file renamed; undo record $T/xdg/jovaro/JOV-Undo/STAMP.JVU
--- exit 0
STAMP.JVJ
STAMP.JVU
# nothing written beside the installed program
END
