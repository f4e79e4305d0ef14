# Filter list files: saving a queue and loading it back, the dialogs, and files that
# are broken in every way the loader meets.
source "$(dirname "$0")/lib.sh"
mkdir -p "$T/f"
crlf() { sed 's/\r$/<CR>/'; }

# Save three filters, load them over a changed queue, twice.
drive >"$T/actual" <<EOF2
click SaveFiltersButton
set ConvType 0
set ConvText1 x_
click AddQueueButton
set ConvType 2
set ConvText1 a
set ConvText2 ""
click AddQueueButton
set ConvText2 "b c"
click AddQueueButton
set ConvType 5
set ConvText1 2
click AddQueueButton
answer SaveFiltersDlg cancel
click SaveFiltersButton
print status
answer SaveFiltersDlg $T/f/three
click SaveFiltersButton
print status
click ClearQueueButton
set ConvType 0
set ConvText1 old
click AddQueueButton
click debugclear
answer LoadFiltersDlg $T/f/three.jvx
click LoadFiltersButton
answer LoadFiltersDlg $T/f/three.jvx
click LoadFiltersButton
print ConvQueue
print convq
print convq colwidths
print status
print dbug
EOF2
crlf <"$T/f/three.jvx" >>"$T/actual"
expect <<EOF2
box Error: No filters to save!
box Error: Filter parameter empty! - required 2!
panel 1: No files 
panel 2: No filters
panel 3: 
panel 1: No files 
panel 2: No filters
panel 3: 3 filters saved.
1|x_|
3|a|b c
6|2|
0|Prefix:|"x_"
1|Replace|Repl "a" with "b c"
2|Change case|to UPPER case
113|169
panel 1: No files 
panel 2: No filters
panel 3: 3 filters loaded.
[D] 3 records will be loaded.
   Record 1: type = 1
             : s1 = x_
             : s2 = 
   Record 2: type = 3
             : s1 = a
             : s2 = b c
   Record 3: type = 6
             : s1 = 2
             : s2 = 
Closing file
[D] 3 records will be loaded.
   Record 1: type = 1
             : s1 = x_
             : s2 = 
   Record 2: type = 3
             : s1 = a
             : s2 = b c
   Record 3: type = 6
             : s1 = 2
             : s2 = 
Closing file
3<CR>
1<CR>
x_<CR>
<CR>
3<CR>
a<CR>
b c<CR>
6<CR>
2<CR>
<CR>
EOF2

# Broken files. Before each load the queue holds one filter "keep"; what the load
# leaves is printed after it. Loading only reads: no file changes.
printf '0\r\n' >"$T/f/zero.jvx"
{ printf '513\r\n'; for i in $(seq 513); do printf '1\r\nx\r\n\r\n'; done; } >"$T/f/513.jvx"
{ printf '512\r\n'; for i in $(seq 512); do printf '1\r\nx\r\n\r\n'; done; } >"$T/f/512.jvx"
printf -- '-1\r\n1\r\nx\r\n\r\n' >"$T/f/minus.jvx"
printf 'abc\r\n' >"$T/f/abc.jvx"
printf '3\r\n1\r\nfirst\r\n\r\nx\r\na\r\nb\r\n1\r\nlast\r\n\r\n' >"$T/f/type.jvx"
printf '2\r\n1\r\nfirst\r\n\r\n6\r\nup\r\n\r\n' >"$T/f/case.jvx"
printf '2\r\n1\r\ncut\r\n' >"$T/f/short.jvx"
printf '2\r\n1\r\ncut\r\n\r\n' >"$T/f/nogroup.jvx"
printf '1\r\n3\r\n\r\n\r\r\n' >"$T/f/cr.jvx"
printf '' >"$T/f/empty.jvx"
printf '2\n99\nodd\n\n1\ncaf\xe9\n\n\x1a1\r\n' >"$T/f/old.jvx"
(cd "$T/f" && md5sum *.jvx) >"$T/sums"
drive >"$T/actual" <<EOF2
set ConvType 0
set ConvText1 keep
click AddQueueButton
answer LoadFiltersDlg cancel
click LoadFiltersButton
answer LoadFiltersDlg $T/f/missing.jvx
click LoadFiltersButton
print ConvQueue
answer LoadFiltersDlg $T/f/zero.jvx
click LoadFiltersButton
answer LoadFiltersDlg $T/f/513.jvx
click LoadFiltersButton
answer LoadFiltersDlg $T/f/abc.jvx
click LoadFiltersButton
answer LoadFiltersDlg $T/f/empty.jvx
click LoadFiltersButton
print ConvQueue
print status
answer LoadFiltersDlg $T/f/512.jvx
click LoadFiltersButton
print status
answer LoadFiltersDlg $T/f/minus.jvx
click LoadFiltersButton
print ConvQueue
print convq
print status
click AddQueueButton
click debugclear
answer LoadFiltersDlg $T/f/type.jvx
click LoadFiltersButton
print ConvQueue
print convq
print status
print dbug
click ClearQueueButton
click AddQueueButton
answer LoadFiltersDlg $T/f/case.jvx
click LoadFiltersButton
print ConvQueue
print convq
click ClearQueueButton
click AddQueueButton
answer LoadFiltersDlg $T/f/short.jvx
click LoadFiltersButton
print ConvQueue
answer LoadFiltersDlg $T/f/nogroup.jvx
click LoadFiltersButton
print ConvQueue
answer LoadFiltersDlg $T/f/cr.jvx
click LoadFiltersButton
print ConvQueue
print status
answer LoadFiltersDlg $T/f/old.jvx
click LoadFiltersButton
print ConvQueue
print convq
print status
answer SaveFiltersDlg $T/f/resaved.jvx
click SaveFiltersButton
EOF2
(cd "$T/f" && md5sum -c --quiet "$T/sums") >>"$T/actual" && echo "files unchanged" >>"$T/actual"
crlf <"$T/f/resaved.jvx" >>"$T/actual"
expect <<EOF2
box Error: Can't load filter list from \$T/f/missing.jvx (X1)
1|keep|
box Error: Can't load filter list from \$T/f/zero.jvx (X2)
box Error: Can't load filter list from \$T/f/513.jvx (X2)
box  Jovaro :..: 'abc' is not a valid integer value
box  Jovaro :..: '' is not a valid integer value
1|keep|
panel 1: No files 
panel 2: No filters
panel 3: 
panel 1: No files 
panel 2: No filters
panel 3: 512 filters loaded.
0||
panel 1: No files 
panel 2: No filters
panel 3: 0 filters loaded.
box  Jovaro :..: 'x' is not a valid integer value
1|first|
0|Prefix:|"first"
panel 1: No files 
panel 2: No filters
panel 3: 0 filters loaded.
[D] 3 records will be loaded.
   Record 1: type = 1
             : s1 = first
             : s2 = 
box  Jovaro :..: 'up' is not a valid integer value
1|first|
0|Prefix:|"first"
box  Jovaro :..: '' is not a valid integer value
1|cut|
box  Jovaro :..: '' is not a valid integer value
1|cut|
3||
panel 1: No files 
panel 2: No filters
panel 3: 1 filters loaded.
99|odd|
1|café|
0||
1|Prefix:|"café"
panel 1: No files 
panel 2: No filters
panel 3: 2 filters loaded.
files unchanged
2<CR>
13<CR>
odd<CR>
<CR>
1<CR>
café<CR>
<CR>
EOF2
