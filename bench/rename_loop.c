/* The limit a rename run is measured against: a bare loop of renameat2 with
 * RENAME_NOREPLACE over "OLD\tNEW" lines (paths relative to FOLDER, both names of a
 * line in one folder), either with full paths or with names relative to the open
 * folder of each file (opened once for the lines of one folder that follow). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <linux/fs.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: rename_loop FOLDER LIST abs|rel\n");
    return 2;
  }
  const char* folder = argv[1];
  const int rel = strcmp(argv[3], "rel") == 0;
  FILE* list = fopen(argv[2], "r");
  if (!list) return 1;
  int dir = open(folder, O_PATH | O_DIRECTORY);
  int sub = -1;
  char line[8192], from[8192], to[8192], at[8192] = "";
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  while (fgets(line, sizeof line, list)) {
    char* tab = strchr(line, '\t');
    if (!tab) continue;
    *tab = 0;
    tab[1 + strcspn(tab + 1, "\n")] = 0;
    int rc;
    if (rel) {
      const char* slash = strrchr(line, '/');
      if (!slash) {
        rc = (int)syscall(SYS_renameat2, dir, line, dir, tab + 1, RENAME_NOREPLACE);
      } else {
        const size_t n = (size_t)(slash - line);
        if (sub < 0 || strncmp(at, line, n) != 0 || at[n] != 0) {
          if (sub >= 0) close(sub);
          memcpy(at, line, n);
          at[n] = 0;
          sub = openat(dir, at, O_PATH | O_DIRECTORY);
        }
        const char* newName = strrchr(tab + 1, '/');
        rc = (int)syscall(SYS_renameat2, sub, slash + 1, sub, newName ? newName + 1 : tab + 1, RENAME_NOREPLACE);
      }
    } else {
      snprintf(from, sizeof from, "%s/%s", folder, line);
      snprintf(to, sizeof to, "%s/%s", folder, tab + 1);
      rc = (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }
    if (rc != 0) {
      perror(line);
      return 1;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &b);
  printf("%ld\n", (long)((b.tv_sec - a.tv_sec) * 1000000L + (b.tv_nsec - a.tv_nsec) / 1000));
  return 0;
}
