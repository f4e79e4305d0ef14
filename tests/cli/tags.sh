# The tag filters write into the files only when the run is applied and its plan holds
# no conflict; a dry run and a refused run leave every byte as it was.
source "$(dirname "$0")/lib.sh"
mkdir m
head -c 2000 /dev/zero >"m/Some Artist - A Title.mp3"
head -c 2000 /dev/zero >"m/Other - Song.mp3"
cp "m/Some Artist - A Title.mp3" blank
tag() { tail -c 128 "$1" | head -c 63 | tr '\0' '.' >>"$T/actual"; echo >>"$T/actual"; }

run rename --name-to-tag --add-tag --prefix x_ m
cmp "m/Some Artist - A Title.mp3" blank && echo "dry run: untouched" >>"$T/actual"
note "a conflict refuses the run before any tag is written"
run rename --name-to-tag --add-tag --replace Other "Some Artist" --replace Song "A Title" --apply m
cmp "m/Some Artist - A Title.mp3" blank && cmp "m/Other - Song.mp3" blank && echo "refused: untouched" >>"$T/actual"
run rename --name-to-tag --add-tag --prefix x_ --apply m
tag "m/x_Some Artist - A Title.mp3"
tag "m/x_Other - Song.mp3"
note "a tag filter given a bare name writes nothing, names the file and fails the run"
head -c 2000 /dev/zero >"m/07 - Track.mp3"
cp "m/07 - Track.mp3" blank7
run rename --remove-track --add-comment --apply --mask '07*' m
cmp "m/Track.mp3" blank7 && echo "bare name: untouched" >>"$T/actual"
expect <<'END'
$ jovaro-cli rename --name-to-tag --add-tag --prefix x_ m
m/Other - Song.mp3 -> m/x_Other - Song.mp3
m/Some Artist - A Title.mp3 -> m/x_Some Artist - A Title.mp3
--- stderr
jovaro-cli: 2 of 2 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
dry run: untouched
# a conflict refuses the run before any tag is written
$ jovaro-cli rename --name-to-tag --add-tag --replace Other Some\ Artist --replace Song A\ Title --apply m
--- stderr
jovaro-cli: conflict: m/Other - Song.mp3 -> m/Some Artist - A Title.mp3: the new name exists already
jovaro-cli: 1 conflict: nothing renamed
--- exit 1
refused: untouched
$ jovaro-cli rename --name-to-tag --add-tag --prefix x_ --apply m
m/Other - Song.mp3 -> m/x_Other - Song.mp3
m/Some Artist - A Title.mp3 -> m/x_Some Artist - A Title.mp3
--- stderr
jovaro-cli: 2 of 2 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 0
TAGA Title.......................Some Artist...................
TAGSong..........................Other.........................
# a tag filter given a bare name writes nothing, names the file and fails the run
$ jovaro-cli rename --remove-track --add-comment --apply --mask 07\* m
m/07 - Track.mp3 -> m/Track.mp3
--- stderr
jovaro-cli: Error opening Track.mp3
jovaro-cli: 1 of 1 file renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 1
bare name: untouched
END

# A file too short for a tag and a read-only one are named with why and counted; the
# other files go on, in the dry run and in the run.
mkdir odd
head -c 2000 /dev/zero >"odd/Good - One.mp3"
head -c 100 /dev/zero >"odd/Short - Two.mp3"
head -c 2000 /dev/zero >"odd/Locked - Three.mp3"
chmod 444 "odd/Locked - Three.mp3"
cp "odd/Short - Two.mp3" short
cp "odd/Locked - Three.mp3" locked
run rename --name-to-tag --add-tag --prefix x_ odd
run rename --name-to-tag --add-tag --prefix x_ --apply odd
tag "odd/x_Good - One.mp3"
cmp "odd/x_Short - Two.mp3" short && cmp "odd/x_Locked - Three.mp3" locked && echo "odd files: untouched" >>"$T/actual"
run rename --tag-to-name odd
expect <<'END'
$ jovaro-cli rename --name-to-tag --add-tag --prefix x_ odd
odd/Good - One.mp3 -> odd/x_Good - One.mp3
odd/Locked - Three.mp3 -> odd/x_Locked - Three.mp3
odd/Short - Two.mp3 -> odd/x_Short - Two.mp3
--- stderr
jovaro-cli: Error opening $T/w/odd/Locked - Three.mp3: File access denied
jovaro-cli: Error opening $T/w/odd/Short - Two.mp3: I/O error 131
jovaro-cli: 2 files failed in the tag filters
jovaro-cli: 3 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 1
$ jovaro-cli rename --name-to-tag --add-tag --prefix x_ --apply odd
odd/Good - One.mp3 -> odd/x_Good - One.mp3
odd/Locked - Three.mp3 -> odd/x_Locked - Three.mp3
odd/Short - Two.mp3 -> odd/x_Short - Two.mp3
--- stderr
jovaro-cli: Error opening $T/w/odd/Locked - Three.mp3: File access denied
jovaro-cli: Error opening $T/w/odd/Short - Two.mp3: I/O error 131
jovaro-cli: 2 files failed in the tag filters
jovaro-cli: 3 of 3 files renamed; undo record $T/prog/JOV-Undo/STAMP.JVU
--- exit 1
TAGOne...........................Good..........................
odd files: untouched
$ jovaro-cli rename --tag-to-name odd
odd/x_Good - One.mp3 -> odd/Good - One.mp3
--- stderr
jovaro-cli: Error opening $T/w/odd/x_Short - Two.mp3: I/O error 131
jovaro-cli: 1 of 3 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 1
END
