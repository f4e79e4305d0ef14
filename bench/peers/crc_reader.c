// The checksum peer: libdeflate's CRC-32 over a file read in 1 MiB blocks into a
// page-aligned buffer (a heap block 16 bytes into a line copies at half speed here).
// Usage: crc_reader FILE; prints the checksum and the seconds.
#include <fcntl.h>
#include <libdeflate.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  enum { kBlock = 1 << 20 };
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  unsigned char* buffer = aligned_alloc(4096, kBlock);
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  unsigned crc = 0;
  ssize_t n;
  while ((n = read(fd, buffer, kBlock)) > 0) crc = libdeflate_crc32(crc, buffer, (size_t)n);
  close(fd);
  free(buffer);
  clock_gettime(CLOCK_MONOTONIC, &b);
  printf("%08X %.6f\n", crc, (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9);
  return n < 0;
}
