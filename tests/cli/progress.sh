# The progress line on standard error: only on a terminal (script(1) gives one), only
# once a step has run a while (JOVARO_CLI_PROGRESS_MS=0: at once), each line wiped when
# its step ends; the steps without ticks (the filters, the check) show their size.
# --quiet and a standard error that is no terminal show none.
source "$(dirname "$0")/lib.sh"
script -qec true /dev/null >/dev/null 2>&1 || { echo "skipped: script(1) cannot open a terminal here"; exit 0; }
mkdir d
for i in $(seq -w 1 300); do : >"d/$i.mp3"; done
on_terminal() {
  echo "\$ $2" >>"$T/actual"
  script -qec "$1" /dev/null | cat -v | sed 's/\^M/<CR>/g; s/\^\[\[K/<EL>/g' | normalize >>"$T/actual"
}

export JOVARO_CLI_PROGRESS_MS=0
on_terminal "'$CLI' rename --prefix x_ d >/dev/null" "dry run"
on_terminal "'$CLI' rename --quiet --prefix x_ d >/dev/null" "quiet"
on_terminal "'$CLI' rename --prefix x_ --apply d >/dev/null" "run"
echo "\$ no terminal" >>"$T/actual"
"$CLI" rename --remove x_ --apply d 2>&1 >/dev/null | normalize >>"$T/actual"
expect <<'END'
$ dry run
<CR>scanning: 300<EL><CR><EL><CR>filtering: 300 files ...<EL><CR><EL><CR>checking: 300 files ...<EL><CR><EL>jovaro-cli: 300 of 300 files would be renamed; dry run, nothing renamed (--apply renames)<CR>
$ quiet
$ run
<CR>scanning: 300<EL><CR><EL><CR>filtering: 300 files ...<EL><CR><EL><CR>checking: 300 files ...<EL><CR><EL><CR>renaming: 64/300 (21%)<EL><CR>renaming: 128/300 (42%)<EL><CR>renaming: 192/300 (64%)<EL><CR>renaming: 256/300 (85%)<EL><CR><EL>jovaro-cli: 300 of 300 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU<CR>
$ no terminal
jovaro-cli: 300 of 300 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
END
