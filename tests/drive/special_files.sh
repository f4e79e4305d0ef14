# FIFOs and folders where the program expects a file: each is refused with the error
# of a file that cannot be read, and nothing waits for a writer that never comes.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8

mkfifo "$T/sd/jov.cfg"
mkdir -p "$T/sd/JOV-Undo" "$T/list.jvx"
mkfifo "$T/sd/JOV-Undo/x.JVU" "$T/song.mp3" "$T/filters.jvx"
drive --mount "$T=3" >"$T/actual" <<EOF2
click LoadConfigButton
page TabSheet4
print status
answer OpenDialog1 $T/song.mp3
click AddFilesButton
print TotalFileSize
answer LoadFiltersDlg $T/filters.jvx
click LoadFiltersButton
answer LoadFiltersDlg $T/list.jvx
click LoadFiltersButton
EOF2
expect <<'EOF2'
box  Jovaro :..: File access denied
box  Jovaro :..: File access denied
box  Jovaro :..: File access denied
panel 1: No files 
panel 2: No filters
panel 3: Loading UNDO records...
-1
box Error: Can't load filter list from $T/filters.jvx (X1)
box Error: Can't load filter list from $T/list.jvx (X1)
EOF2
