# Usage errors, the version, files that are refused (not on a fixed disk, not regular
# files) and names that are not UTF-8 in the plain and the JSON form.
source "$(dirname "$0")/lib.sh"
echo x >a.txt

run
run frobnicate a.txt
run rename --prefix
run rename --frob a.txt
run rename --case sideways a.txt
run rename a.txt
run rename --prefix x
run rename --prefix x --map m a.txt
run rename --prefix x --json -0 a.txt
run --mount nowhere rename --prefix x a.txt
run --version
"$CLI" --help | grep -c -e '--prefix TEXT' -e '--map FILE' -e '--pairs' -e '--apply' >>"$T/actual"
# Every option of every command is in the help.
"$CLI" --help >"$T/help"
for opt in --apply --all --recursive --mask --json --null --quiet --map --prefix --suffix --replace \
  --multi-replace --remove-track --case --add-comment --tag-to-name --greek --name-to-tag --add-spaces \
  --remove --regex --number --filters --case-sensitive --clear-readonly --add-tag --auto-format --id3v2 --unknown-artist \
  --unknown-title --comment --pairs --version --hidden --exclude --any-drive --files-from --no-undo \
  --hard-links; do
  grep -q -e "$opt[ ,=]" -e "$opt\$" "$T/help" || echo "--help lacks $opt" >>"$T/actual"
done
# The help shows value names, not the parser's notes; the manual has every option.
grep -n -e REQUIRED -e ' x [0-9]' -e 'Excludes:' -e ' TEXT \.\.\.' "$T/help" >>"$T/actual" || true
MAN="$HERE/../../src/cli/jovaro-cli.1"
for opt in $(grep -oE -- '--[a-z0-9-]+' "$T/help" | sort -u); do
  grep -qF -- "${opt//-/\\-}" "$MAN" || echo "jovaro-cli(1) lacks $opt" >>"$T/actual"
done
expect <<'END'
$ jovaro-cli
--- stderr
jovaro-cli: A subcommand is required
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli frobnicate a.txt
--- stderr
jovaro-cli: unknown command: frobnicate
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --prefix
--- stderr
jovaro-cli: --prefix: 1 required TEXT missing
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --frob a.txt
--- stderr
jovaro-cli: The following argument was not expected: --frob
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --case sideways a.txt
--- stderr
jovaro-cli: --case: sideways not in {lower,upper,mixed}
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename a.txt
--- stderr
jovaro-cli: rename: no filter given
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --prefix x
--- stderr
jovaro-cli: rename: no PATH given
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --prefix x --map m a.txt
--- stderr
jovaro-cli: rename --map takes neither filters nor paths
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --prefix x --json -0 a.txt
--- stderr
jovaro-cli: --json excludes --null
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli --mount nowhere rename --prefix x a.txt
--- stderr
jovaro-cli: --mount: expected PATH=TYPE with TYPE 0 to 6: nowhere
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli --version
jovaro-cli 1.2.1.167
--- stderr
--- exit 0
6
END

mkdir -p usb/in net
echo u >usb/u.txt
echo v >usb/in/v.txt
echo n >net/n.txt
mkfifo fifo.txt
run --mount "$T/w/usb=2" --mount "$T/w/net=4" rename --prefix x_ a.txt usb/u.txt net net/n.txt fifo.txt nothere.txt
run --mount "$T/w/usb/in=5" rename --prefix x_ -r usb
run --mount "$T/w/usb=2" --mount "$T/w/net=4" --mount "$T/w/usb/in=5" rename --prefix x_ --any-drive -r usb/u.txt usb net
mkdir links
ln -s ../usb/u.txt links/to-usb.txt
ln -s ../a.txt links/to-a.txt
run --mount "$T/w/usb=2" rename --prefix x_ links
rm -r links
run rename --prefix x_ --mask 'u;/v' usb
expect <<'END'
$ jovaro-cli --mount $T/w/usb=2 --mount $T/w/net=4 rename --prefix x_ a.txt usb/u.txt net net/n.txt fifo.txt nothere.txt
a.txt -> x_a.txt
--- stderr
jovaro-cli: usb/u.txt: not on a fixed disk ($T/w/usb)
jovaro-cli: net: not on a fixed disk ($T/w/net); not scanned
jovaro-cli: net/n.txt: not on a fixed disk ($T/w/net)
jovaro-cli: fifo.txt: not a regular file
jovaro-cli: nothere.txt: File not found
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 1
$ jovaro-cli --mount $T/w/usb/in=5 rename --prefix x_ -r usb
usb/u.txt -> usb/x_u.txt
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli --mount $T/w/usb=2 --mount $T/w/net=4 --mount $T/w/usb/in=5 rename --prefix x_ --any-drive -r usb/u.txt usb net
usb/u.txt -> usb/x_u.txt
usb/in/v.txt -> usb/in/x_v.txt
net/n.txt -> net/x_n.txt
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli --mount $T/w/usb=2 rename --prefix x_ links
links/to-a.txt -> links/x_to-a.txt
--- stderr
jovaro-cli: links/to-usb.txt: not on a fixed disk ($T/w/usb)
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 1
$ jovaro-cli rename --prefix x_ --mask u\;/v usb
usb/u.txt -> usb/x_u.txt
--- stderr
jovaro-cli: --mask u;/v: Erroneous characters entered in file mask! (every name matches)
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
END

printf 'bad\377name.txt' | xargs -0 touch
echo plain >"$(printf 'caf\303\251.txt')"
note the plain form writes the bytes of the name as they are
"$CLI" rename --suffix _1 --mask 'bad*' . 2>/dev/null | od -c >>"$T/actual"
run rename --suffix _1 --json .
"$CLI" rename --suffix _1 --apply --mask 'bad*' . 2>/dev/null | od -c >>"$T/actual"
ls | LC_ALL=C sort | od -c | sed -n 1,3p >>"$T/actual"
run undo --json --apply
ls | LC_ALL=C sort | od -c | sed -n 1,3p >>"$T/actual"
expect <<'END'
# the plain form writes the bytes of the name as they are
0000000   .   /   b   a   d 377   n   a   m   e   .   t   x   t       -
0000020   >       .   /   b   a   d 377   n   a   m   e   _   1   .   t
0000040   x   t  \n
0000043
$ jovaro-cli rename --suffix _1 --json .
{"old":"./a.txt","new":"./a_1.txt","status":"rename"}
{"old":"./bad\udcffname.txt","new":"./bad\udcffname_1.txt","status":"rename"}
{"old":"./café.txt","new":"./café_1.txt","status":"rename"}
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
0000000   .   /   b   a   d 377   n   a   m   e   .   t   x   t       -
0000020   >       .   /   b   a   d 377   n   a   m   e   _   1   .   t
0000040   x   t  \n
0000043
0000000   a   .   t   x   t  \n   b   a   d 377   n   a   m   e   _   1
0000020   .   t   x   t  \n   c   a   f 303 251   .   t   x   t  \n   f
0000040   i   f   o   .   t   x   t  \n   n   e   t  \n   u   s   b  \n
$ jovaro-cli undo --json --apply
{"from":"$T/w/bad\udcffname_1.txt","to":"$T/w/bad\udcffname.txt","status":"undone"}
--- stderr
jovaro-cli: 1 file renamed back, 0 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
0000000   a   .   t   x   t  \n   b   a   d 377   n   a   m   e   .   t
0000020   x   t  \n   c   a   f 303 251   .   t   x   t  \n   f   i   f
0000040   o   .   t   x   t  \n   n   e   t  \n   u   s   b  \n
END
