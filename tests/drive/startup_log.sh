# The start-up: its log without a configuration, with one that switches debugging
# off, with the undo switch on and no undo folder, and when the folder cannot be made.
source "$(dirname "$0")/lib.sh"

# No configuration: every start-up line, the caption, the arrows enabled.
drive >"$T/actual" <<'EOF2'
print dbug
print caption
print cfgDebug
print alpha enabled
print PageControl1
print fnamelist colwidths
print status
EOF2
expect <<EOF2
[D] Jovaro v1.2.1 build 167
[D] Running under USER's OS on HOST
[D] Free memory: N
[D] Startup working directory: \$T/sd/
[D] JOV-Undo directory not found. UNDO database has been disabled.
[i] aligned (0vs1) - Worry not :)
Jovaro v1.2 build 167 :...
1
1
TabSheet1
32|393
panel 1: No files 
panel 2: No filters
panel 3: 
EOF2

# Ticking the undo switch makes the folder at once, so the next run keeps its record.
drive >"$T/actual" <<'EOF2'
click debugclear
set cfgUndo 1
print dbug
click SaveConfigButton
EOF2
[ -d "$T/sd/JOV-Undo" ] && echo "folder made" >>"$T/actual"
expect <<EOF2
[D] Creating subdirectory \$T/sd/JOV-Undo for UNDO database...
[D] UNDO database enabled, saving in directory \$T/sd/JOV-Undo
folder made
EOF2

# A configuration with the undo switch on and no folder: the start-up makes it and
# both lines show.
rmdir "$T/sd/JOV-Undo"
drive >"$T/actual" <<'EOF2'
print dbug
print cfgUndo
EOF2
[ -d "$T/sd/JOV-Undo" ] && echo "folder made" >>"$T/actual"
expect <<EOF2
[D] Jovaro v1.2.1 build 167
[D] Running under USER's OS on HOST
[D] Free memory: N
[D] Startup working directory: \$T/sd/
[i] Loaded configuration data!
[D] Creating subdirectory \$T/sd//JOV-Undo for UNDO database...
[D] UNDO database enabled, saving in directory \$T/sd/JOV-Undo
[i] aligned (0vs1) - Worry not :)
1
folder made
EOF2

# The folder cannot be made (a file holds its name): one line, the start-up goes on.
rmdir "$T/sd/JOV-Undo"
echo x >"$T/sd/JOV-Undo"
drive >"$T/actual" <<'EOF2'
print dbug
print status
EOF2
expect <<EOF2
[D] Jovaro v1.2.1 build 167
[D] Running under USER's OS on HOST
[D] Free memory: N
[D] Startup working directory: \$T/sd/
[i] Loaded configuration data!
[D] Creating subdirectory \$T/sd//JOV-Undo for UNDO database...
[!] Couldn't create subdirectory!
[D] JOV-Undo directory not found. UNDO database has been disabled.
[i] aligned (0vs1) - Worry not :)
panel 1: No files 
panel 2: No filters
panel 3: 
EOF2
rm "$T/sd/JOV-Undo"

# A configuration that switches debugging off: the lines up to the load, no more.
drive >"$T/actual" <<'EOF2'
set cfgDebug 0
set cfgUndo 0
click SaveConfigButton
EOF2
drive >"$T/actual" <<'EOF2'
print dbug
print cfgDebug
set cfgDebug 1
click LoadConfigButton
print cfgDebug
EOF2
expect <<EOF2
[D] Jovaro v1.2.1 build 167
[D] Running under USER's OS on HOST
[D] Free memory: N
[D] Startup working directory: \$T/sd/
[i] Loaded configuration data!
0
0
EOF2
