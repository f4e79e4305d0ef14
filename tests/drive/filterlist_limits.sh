# Filter lists the format cannot carry or that are too big to read: the refusals are
# user mistakes in the "Error" box, a bad line shows only its start, a huge line is
# refused without being read whole, and the queue keeps what was loaded before.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
mkdir -p "$T/f"
{ printf '2\r\n1\r\nok\r\n\r\n1\r\n'; head -c 70000 /dev/zero | tr '\0' 'q'; printf '\r\n\r\n'; } >"$T/f/long.jvx"
{ head -c 100000 /dev/zero | tr '\0' '7'; printf 'x\r\n'; } >"$T/f/count.jvx"
{ printf 'abc'; head -c 3000 /dev/zero | tr '\0' 'd'; printf '\r\n'; } >"$T/f/word.jvx"

{
  echo "set ConvType 0"
  echo "set ConvText1 x"
  for _ in $(seq 513); do echo "click AddQueueButton"; done
  echo "answer SaveFiltersDlg $T/f/many.jvx"
  echo "click SaveFiltersButton"
  echo "click ClearQueueButton"
  printf 'set ConvText1 "a\rb"\n'
  echo "click AddQueueButton"
  echo "answer SaveFiltersDlg $T/f/cr.jvx"
  echo "click SaveFiltersButton"
  echo "print status"
  for f in long count word; do
    echo "answer LoadFiltersDlg $T/f/$f.jvx"
    echo "click LoadFiltersButton"
  done
  echo "print ConvQueue"
} | drive >"$T/actual"
ls "$T/f" >>"$T/actual"
expect <<'EOF2'
box Error: Can't save more than 512 filters!
box Error: Can't save filter 1: a parameter holds a line break!
panel 1: No files 
panel 2: No filters
panel 3: 
box Error: Can't load filter list from $T/f/long.jvx: Line 6 is longer than 65536 bytes!
box Error: Can't load filter list from $T/f/count.jvx: Line 1 is longer than 65536 bytes!
box  Jovaro :..: 'abcddddddddddddddddddddddddddddddddddddd...' is not a valid integer value
1|ok|
count.jvx
long.jvx
word.jvx
EOF2
