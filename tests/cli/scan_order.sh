# A scanned folder's files come in the byte order of their names, whatever order the
# file system lists them in: names alike in their first bytes, shorter names, bytes
# above 127; a folder large enough to be sorted out on several threads loses none.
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

mkdir big big/sub
for i in $(seq -w 0 4999); do : >"big/f$i.t"; done
for i in $(seq 1 50); do : >"big/g$i.x"; done
ln -s f0001.t big/link.t
ln -s sub big/sublink.t
"$CLI" rename --prefix x_ --mask '*.t' big >"$T/big.out" 2>"$T/big.err"
{
  for i in $(seq -w 0 4999); do echo "big/f$i.t -> big/x_f$i.t"; done
  echo "big/link.t -> big/x_link.t"
} >"$T/big.want"
cmp -s "$T/big.want" "$T/big.out" && note "the 5000 files and the link, in order" || diff "$T/big.want" "$T/big.out" | head -5 >>"$T/actual"
cat "$T/big.err" >>"$T/actual"
expect <<'END'
# the 5000 files and the link, in order
jovaro-cli: 5001 of 5001 files would be renamed; dry run, nothing renamed (--apply renames)
END
