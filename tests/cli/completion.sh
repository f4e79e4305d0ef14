# The bash completion: commands, the options of a command, and for undo the names of
# the undo records as the program lists them (not the files of the working folder).
source "$(dirname "$0")/lib.sh"
BC=/usr/share/bash-completion/bash_completion
[ -f "$BC" ] || { echo "the bash-completion package is missing (scripts/setup.sh installs it)" >&2; exit 1; }
echo x >a.txt
echo y >b.txt
"$CLI" rename --prefix p_ --apply -q a.txt >/dev/null
"$CLI" rename --prefix p_ --apply -q b.txt >/dev/null
: >local.JVU
complete_line() {
  # The words of the line as typed; the last one is being completed.
  bash -c '
    source "$1"; source "$2"; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    _jovaro_cli
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort
  ' complete "$BC" "$HERE/../../src/cli/jovaro-cli.bash-completion" "$@" | normalize >>"$T/actual"
}
note "jovaro-cli und"
complete_line "$CLI" und
note "jovaro-cli undo <TAB>"
complete_line "$CLI" undo ""
note "jovaro-cli rename --no-u"
complete_line "$CLI" rename --no-u
note "jovaro-cli dupes --ha"
complete_line "$CLI" dupes --ha
expect <<'END'
# jovaro-cli und
undo
# jovaro-cli undo <TAB>
STAMP.JVU
STAMP.JVU
# jovaro-cli rename --no-u
--no-undo
# jovaro-cli dupes --ha
--hard-links
END
