# A scanned folder's files come in the byte order of their names, whatever order the
# file system lists them in: names alike in their first bytes, shorter names, bytes
# above 127.
source "$(dirname "$0")/lib.sh"
mkdir d
for n in "abcdefgh2.t" "€.t" "abcdefgh.t" "ab.t" "Zed.t" "abcdefgh10.t" "ü.t" "a b.t" "abcdefg.t" "éa.t"; do
  echo x >"d/$n"
done

run rename --prefix x_ d
expect <<'END'
$ jovaro-cli rename --prefix x_ d
d/Zed.t -> d/x_Zed.t
d/a b.t -> d/x_a b.t
d/ab.t -> d/x_ab.t
d/abcdefg.t -> d/x_abcdefg.t
d/abcdefgh.t -> d/x_abcdefgh.t
d/abcdefgh10.t -> d/x_abcdefgh10.t
d/abcdefgh2.t -> d/x_abcdefgh2.t
d/éa.t -> d/x_éa.t
d/ü.t -> d/x_ü.t
d/€.t -> d/x_€.t
--- stderr
jovaro-cli: 10 of 10 files would be renamed; dry run, nothing renamed (--apply renames)
--- exit 0
END
