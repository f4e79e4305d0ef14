# The filter queue editor: the parameter area for each kind of type, the validation
# errors, the texts of the grid, reordering by dragging, clearing.
source "$(dirname "$0")/lib.sh"

drive >"$T/actual" <<'EOF'
click debugclear
click AddQueueButton
set ConvType 4
print ConvOpt1
print ConvOpt2
print ConvText1 visible
print ConvText2 visible
set ConvType 6
print ConvOpt1
print ConvText1 visible
set ConvType 2
print ConvOpt1
print ConvOpt2
print ConvText1 width
print ConvText2 width
set ConvText1 a
click AddQueueButton
set ConvType 5
set ConvText1 x
click AddQueueButton
set ConvText1 ""
click AddQueueButton
set ConvText1 "   "
click AddQueueButton
set ConvText1 4
click AddQueueButton
set ConvType 0
print ConvText1 width
print ConvText1 visible
print ConvText2 visible
set ConvText1 x_
click AddQueueButton
set ConvType 2
set ConvText1 a
set ConvType 2
print ConvText1
set ConvText1 a
set ConvText2 "b \"q\""
click AddQueueButton
set ConvType 6
click AddQueueButton
set ConvType 11
set ConvText1 Tom
click AddQueueButton
print convq
print ConvQueue
print convq colwidths
print status
drag convq 0 2
print convq
print ConvQueue
click ClearQueueButton
print convq
print ConvQueue
click ClearQueueButton
set ConvType 0
set ConvText1 z
click AddQueueButton
print convq
print dbug
EOF
expect <<'EOF'
box Error: Invalid conversion filter type!


0
0
Set default comment in setup!
0
Replace:
with:
137
137
box Error: Filter parameter empty! - required 2!
box  Jovaro :..: 'x' is not a valid integer value
box Error: Filter parameter empty! - required 1!
box  Jovaro :..: '   ' is not a valid integer value
277
1
0

0|Change case|
1|Prefix:|"x_"
2|Replace|Repl "a" with "b "q""
3|Set ID3 comment|to "www.jovaro.org"
4|Remove|Tom
6|4|
1|x_|
3|a|b "q"
7||
12|Tom|
141|183
panel 1: No files 
panel 2: No filters
panel 3: 
0|Replace|Repl "a" with "b "q""
1|Prefix:|"x_"
2|Change case|
3|Set ID3 comment|to "www.jovaro.org"
4|Remove|Tom
3|a|b "q"
1|x_|
6|4|
7||
12|Tom|
0||
0|Prefix:|"z"
[i] Swapped filters 0 and 2
convq capacity is 1
EOF

# The queue has room for 513 filters: the next one is refused and nothing is lost.
{
  echo "set ConvType 8"
  for i in $(seq 1 514); do echo "click AddQueueButton"; done
  echo "print convq"
} | drive >"$T/all"
{ grep '^box' "$T/all"; tail -n 2 "$T/all"; } >"$T/actual"
expect <<'EOF'
box Error: Filter queue is full! - at most 513 filters.
511|Greek -> Latin|
512|Greek -> Latin|
EOF

# The filter count of the status bar follows the next refresh, not the adding itself.
{
  echo "set ConvType 10"
  for i in $(seq 1 12); do echo "click AddQueueButton"; done
  echo "print status"
  echo "answer OpenDialog1 cancel"
  echo "click AddFilesButton"
  echo "print status"
} | drive >"$T/actual"
expect <<'EOF'
panel 1: No files 
panel 2: No filters
panel 3: 
panel 1: No files 
panel 2: 12 filters
panel 3: You didn't select any files!
EOF
