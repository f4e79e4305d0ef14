// The scan peer: nftw over a tree, the size of every regular file printed as
// find -type f -printf '%s\n' does. Usage: nftw_walk FOLDER
#define _XOPEN_SOURCE 700
#include <ftw.h>
#include <stdio.h>

static int Each(const char* path, const struct stat* st, int type, struct FTW* ftw) {
  (void)path;
  (void)ftw;
  if (type == FTW_F && S_ISREG(st->st_mode)) printf("%lld\n", (long long)st->st_size);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  return nftw(argv[1], Each, 64, FTW_PHYS) != 0;
}
