# dupes: groups of files with the same bytes, in a stable order; a pair with the same
# CRC-32 and size but other bytes is not reported.
source "$(dirname "$0")/lib.sh"
mkdir -p t/sub t/deeper/down
echo "the same bytes" >t/a.txt
echo "the same bytes" >t/sub/b.txt
echo "the same bytes" >t/deeper/down/c.dat
echo "other bytes...." >t/d.txt
echo "other bytes...." >t/sub/e.txt
echo "unique" >t/f.txt
echo "forged: the original" >t/g.bin
python3 "$HERE/forge_crc.py" t/g.bin t/sub/h.bin "forged: the copy."
ln -s ../sub t/deeper/link
: >t/empty.1
: >t/sub/empty.2

run dupes t
run dupes -r t
run dupes -r --mask '*.txt' t
run dupes -r --pairs t
run dupes -r --json t
run dupes -r -0 --mask '*.txt' t
run dupes t/a.txt t/sub/b.txt t/f.txt t/missing
expect <<'END'
$ jovaro-cli dupes t
--- stderr
--- exit 0
$ jovaro-cli dupes -r t
t/a.txt
t/deeper/down/c.dat
t/sub/b.txt

t/d.txt
t/sub/e.txt

t/empty.1
t/sub/empty.2
--- stderr
--- exit 0
$ jovaro-cli dupes -r --mask \*.txt t
t/a.txt
t/sub/b.txt

t/d.txt
t/sub/e.txt
--- stderr
--- exit 0
$ jovaro-cli dupes -r --pairs t
Dupe!: 0:t/a.txt and 5:t/deeper/down/c.dat
Dupe!: 1:t/d.txt and 7:t/sub/e.txt
Dupe!: 2:t/empty.1 and 8:t/sub/empty.2
--- stderr
--- exit 0
$ jovaro-cli dupes -r --json t
{"size":15,"crc32":"b39de44a","files":["t/a.txt","t/deeper/down/c.dat","t/sub/b.txt"]}
{"size":16,"crc32":"27a896fd","files":["t/d.txt","t/sub/e.txt"]}
{"size":0,"crc32":"00000000","files":["t/empty.1","t/sub/empty.2"]}
--- stderr
--- exit 0
$ jovaro-cli dupes -r -0 --mask \*.txt t
t/a.txt\0t/sub/b.txt\0\0t/d.txt\0t/sub/e.txt\0--- stderr
--- exit 0
$ jovaro-cli dupes t/a.txt t/sub/b.txt t/f.txt t/missing
t/a.txt
t/sub/b.txt
--- stderr
jovaro-cli: t/missing: File not found
--- exit 1
END

note "two names of one file are one file; --hard-links counts them as duplicates"
mkdir h
echo "linked" >h/a
ln h/a h/b
ln h/a h/c
run dupes h
echo "linked" >h/copy
run dupes h
run dupes --hard-links h
expect <<'END'
# two names of one file are one file; --hard-links counts them as duplicates
$ jovaro-cli dupes h
--- stderr
--- exit 0
$ jovaro-cli dupes h
h/a
h/copy
--- stderr
--- exit 0
$ jovaro-cli dupes --hard-links h
h/a
h/b
h/c
h/copy
--- stderr
--- exit 0
END
