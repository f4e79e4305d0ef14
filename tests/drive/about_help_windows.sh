# The About and help windows through their buttons: the About window does not block
# the script, its text toggles twice; the help window greys its button until a click
# into its text or its close box closes it, and sits beside the parameter edits.
source "$(dirname "$0")/lib.sh"

drive >"$T/actual" <<'EOF'
print Form2 visible
click aboutButton
print Form2 visible
print Form2
print Form2.Memo1 visible
click Form2.Button2
print Form2.Memo1 visible
click Form2.Button2
print Form2.Memo1 visible
click Form2.Button1
print Form2 visible
show Form2
print Form2 visible
close Form2
print Form2 visible
print ConvHelpButton enabled
click ConvHelpButton
print Form4 visible
print Form4
print ConvHelpButton enabled
click ConvHelpButton
print Form4 left
print Form4 top
click Form4.Memo1
print Form4 visible
print ConvHelpButton enabled
show Form4
print ConvHelpButton enabled
close Form4
print Form4 visible
print ConvHelpButton enabled
click ConvHelpButton
print Form4.Memo1
EOF
expect <<'EOF'
0
1
..: About Orrin Jovaro :..
1
0
1
0
1
0
1
1
..: About conversion types :..
0
324
308
0
1
0
0
1
Prefix / Suffix:  Adds a prefix (beginning) or suffix (ending of filename).
Replace:          Replaces the first occurence of parameter 1 with 
parameter 2.
MultiReplace:  Replaces any character found in the parameter 1 set with its
                        corresponding character in parameter 2.  Example: Filename
                        "arxeiaki.doc" with set1: "abcde" and set2: "12345" will 
                        become "1rx5i1ki.doc" (file extension is not affected).
Remove track#: Removes several formats of track numbers found in 
                        filenames such as "(01)", "- 01 -" and so on.
Case:               Changes filenames' case to either lower, upper or mixed
                        (first letter of each word is capital).
Add comment: Replaces ID3 comment in MP3 files. If an ID3 tag does not
                        exist, the file is untouched, except if you check the "Add 
                        ID3 tag if empty" checkbox in Setup.
Tag to filename: Renames (MP3 only) file according to its ID3 tag. If a tag 
                        does not exist, the filename is not changed.
Greek->Latin:  Performs a conversion of Windows Greek filenames to 
                        Latin letters (Greeklish). This was asked by many Greek people.
File -> Tag:     Saves the Artist and Track name into the ID3 tag. If the file
                        name contains more than one dash (-), the program cannot
                        resolve the Artist and Track name, and it does nothing.
Add Spaces:    Adds spaces to glued dashes found usually in MP3 files.
Regex replace: Replaces matches; $1, ${name}: groups. Number: "## - *", @ per folder.
EOF
