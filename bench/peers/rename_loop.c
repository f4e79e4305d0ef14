// The bare loop of never-replacing renames that the run phase is measured against:
// names relative to the open folder. Usage: rename_loop FOLDER MAP [reverse]
// MAP holds "old\tnew" lines; prints the seconds of the loop alone.
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int reverse = argc > 3;
  FILE* map = fopen(argv[2], "r");
  if (!map) return 2;
  size_t n = 0, cap = 1024;
  char** from = malloc(cap * sizeof *from);
  char** to = malloc(cap * sizeof *to);
  char* line = NULL;
  size_t len = 0;
  while (getline(&line, &len, map) > 0) {
    line[strcspn(line, "\n")] = 0;
    char* tab = strchr(line, '\t');
    if (!tab) continue;
    *tab = 0;
    if (n == cap) {
      cap *= 2;
      from = realloc(from, cap * sizeof *from);
      to = realloc(to, cap * sizeof *to);
    }
    from[n] = strdup(reverse ? tab + 1 : line);
    to[n] = strdup(reverse ? line : tab + 1);
    ++n;
  }
  fclose(map);
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  const int dir = open(argv[1], O_RDONLY | O_DIRECTORY);
  size_t failed = 0;
  for (size_t i = 0; i < n; ++i) {
    if (renameat2(dir, from[i], dir, to[i], RENAME_NOREPLACE) != 0) ++failed;
  }
  close(dir);
  clock_gettime(CLOCK_MONOTONIC, &b);
  if (failed) fprintf(stderr, "rename_loop: %zu of %zu renames failed\n", failed, n);
  printf("%.6f\n", (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9);
  return failed ? 1 : 0;
}
