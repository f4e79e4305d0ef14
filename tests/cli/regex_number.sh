# rename --regex and --number among the other filters, in the order given: captures and
# a numbered name, START,STEP or a path after the template, the usage errors, a match
# that would never end (nothing renamed), and a real run undone.
source "$(dirname "$0")/lib.sh"
mkdir -p d/a d/b 1,1
for f in "a/Artist_-_01_Intro.mp3" "a/Artist_-_02_Song.mp3" "b/Other_-_07_Tune.mp3"; do echo "$f" >"d/$f"; done
echo x >"1,1/x.txt"

run rename --regex '^(\w+)_-_(\d+)_([^.]*)' '$2. $3 ($1)' --number '@@ *' -r d
run rename --number '# *' 5,10 --prefix '_' -r d
run rename --prefix '_' --number '##' d/b d/a -r
run rename --number '* #' 1,1
run rename --number '* #' ./1,1
run rename --regex '(?i)ARTIST' '' --regex '^_-_' '' --regex '\p{Lu}' 'X' -r d
run rename --regex '(ab' x d
run rename --regex '(a)' '$2' d
run rename --number 'x' d
run rename --number '#' 1,-1 d
run rename --regex '^' -r d
run rename --replace a -r d
expect <<'END'
$ jovaro-cli rename --regex \^\(\\w+\)_-_\(\\d+\)_\(\[\^.\]\*\) \$2.\ \$3\ \(\$1\) --number @@\ \* -r d
d/a/Artist_-_01_Intro.mp3 -> d/a/01 01. Intro (Artist).mp3
d/a/Artist_-_02_Song.mp3 -> d/a/02 02. Song (Artist).mp3
d/b/Other_-_07_Tune.mp3 -> d/b/01 07. Tune (Other).mp3
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --number \#\ \* 5\,10 --prefix _ -r d
d/a/Artist_-_01_Intro.mp3 -> d/a/_5 Artist_-_01_Intro.mp3
d/a/Artist_-_02_Song.mp3 -> d/a/_15 Artist_-_02_Song.mp3
d/b/Other_-_07_Tune.mp3 -> d/b/_25 Other_-_07_Tune.mp3
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --prefix _ --number \## d/b d/a -r
d/b/Other_-_07_Tune.mp3 -> d/b/01.mp3
d/a/Artist_-_01_Intro.mp3 -> d/a/02.mp3
d/a/Artist_-_02_Song.mp3 -> d/a/03.mp3
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --number \*\ # 1\,1
--- stderr
jovaro-cli: rename: no PATH given
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --number \*\ # ./1\,1
./1,1/x.txt -> ./1,1/x 1.txt
--- stderr
jovaro-cli: 1 of 1 file would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --regex \(\?i\)ARTIST '' --regex \^_-_ '' --regex \\p\{Lu\} X -r d
d/a/Artist_-_01_Intro.mp3 -> d/a/01_Xntro.mp3
d/a/Artist_-_02_Song.mp3 -> d/a/02_Xong.mp3
d/b/Other_-_07_Tune.mp3 -> d/b/Xther_-_07_Xune.mp3
--- stderr
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
$ jovaro-cli rename --regex \(ab x d
--- stderr
jovaro-cli: Regex replace: the pattern "(ab" does not compile: mismatched paren (U_REGEX_MISMATCHED_PAREN), found after character 3
--- exit 2
$ jovaro-cli rename --regex \(a\) \$2 d
--- stderr
jovaro-cli: Regex replace: the replacement "$2" cannot be used: the pattern has no group 2 (it has 1), at character 1
--- exit 2
$ jovaro-cli rename --number x d
--- stderr
jovaro-cli: Number: the template "x" holds no number: "#" for the number ("##" for 01, 02...), "@" for one counted in each folder, "*" for the name
--- exit 2
$ jovaro-cli rename --number \# 1\,-1 d
--- stderr
jovaro-cli: Number: the step cannot be negative
--- exit 2
$ jovaro-cli rename --regex \^ -r d
--- stderr
jovaro-cli: --regex: expected two values, PATTERN REPLACEMENT
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
$ jovaro-cli rename --replace a -r d
--- stderr
jovaro-cli: --replace: expected two values, FROM TO
jovaro-cli: try 'jovaro-cli --help' for more information
--- exit 2
END

echo x >"d/$(printf 'a%.0s' $(seq 40))b.mp3"
run rename --regex '(a+)+$' z --apply d
files d
run rename --regex '^(\w+)_-_(\d+)_([^.]*)' '$2. $3 ($1)' --number '@@ *' -r --apply d
files d
run undo --apply
files d
expect <<'END'
$ jovaro-cli rename --regex \(a+\)+\$ z --apply d
--- stderr
jovaro-cli: Regex replace: the pattern "(a+)+$" took too long on "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3" and was stopped
--- exit 1
= a/Artist_-_01_Intro.mp3: a/Artist_-_01_Intro.mp3
= a/Artist_-_02_Song.mp3: a/Artist_-_02_Song.mp3
= aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3: x
= b/Other_-_07_Tune.mp3: b/Other_-_07_Tune.mp3
$ jovaro-cli rename --regex \^\(\\w+\)_-_\(\\d+\)_\(\[\^.\]\*\) \$2.\ \$3\ \(\$1\) --number @@\ \* -r --apply d
d/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3 -> d/01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3
d/a/Artist_-_01_Intro.mp3 -> d/a/01 01. Intro (Artist).mp3
d/a/Artist_-_02_Song.mp3 -> d/a/02 02. Song (Artist).mp3
d/b/Other_-_07_Tune.mp3 -> d/b/01 07. Tune (Other).mp3
--- stderr
jovaro-cli: 4 of 4 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= 01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3: x
= a/01 01. Intro (Artist).mp3: a/Artist_-_01_Intro.mp3
= a/02 02. Song (Artist).mp3: a/Artist_-_02_Song.mp3
= b/01 07. Tune (Other).mp3: b/Other_-_07_Tune.mp3
$ jovaro-cli undo --apply
$T/w/d/b/01 07. Tune (Other).mp3 -> $T/w/d/b/Other_-_07_Tune.mp3
$T/w/d/a/02 02. Song (Artist).mp3 -> $T/w/d/a/Artist_-_02_Song.mp3
$T/w/d/a/01 01. Intro (Artist).mp3 -> $T/w/d/a/Artist_-_01_Intro.mp3
$T/w/d/01 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3 -> $T/w/d/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3
--- stderr
jovaro-cli: 4 files renamed back, 0 left alone; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
= a/Artist_-_01_Intro.mp3: a/Artist_-_01_Intro.mp3
= a/Artist_-_02_Song.mp3: a/Artist_-_02_Song.mp3
= aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab.mp3: x
= b/Other_-_07_Tune.mp3: b/Other_-_07_Tune.mp3
END
