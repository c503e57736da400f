/* floor_scan USERS OMITLEVEL SYSOP SYSOP2: the least a program can do to find
 * the ten most recent callers of a Spitfire user file, the yardstick `make
 * bench` holds korvalen against. It reads the file in big blocks, takes each
 * 315-byte record's security level, name and last-call text where they lie,
 * applies the two omit rules (the level; the whole stored name equal to a
 * sysop name), and keeps the ten most recent in a table, each newcomer
 * carried down past every older entry. It prints the table, one caller a
 * line: name (22 characters at most), a tab, calling-from text (27 at most).
 * No console, no screens, no checks beyond the record's bounds. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kRecord = 315, kBlock = 256 * 1024, kSlots = 10 };

struct entry {
  int stamp;
  unsigned char name[23], from[28]; /* a length byte, then the characters */
};

static struct entry table[kSlots];
static unsigned char block[kBlock + kRecord];
static const char* sysops[2];
static int omitLevel;

/* The field's text at `offset` cut to `room`, into `to` (length byte first). */
static void copyText(unsigned char* to, const unsigned char* record, int offset, int room) {
  int length = record[offset] < room ? record[offset] : room;
  to[0] = (unsigned char)length;
  memcpy(to + 1, record + offset + 1, (size_t)length);
}

/* The two digits at `at` of a text of `length` characters, or 0. */
static int number(const unsigned char* text, int length, int at) {
  if (at + 2 > length || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9')
    return 0;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

static void scan(const unsigned char* record) {
  int level = (short)(record[114] | record[115] << 8), nameLength = record[0] < 30 ? record[0] : 30;
  if (level == omitLevel) return;
  for (int i = 0; i < 2; ++i)
    if ((int)strlen(sysops[i]) == nameLength && memcmp(sysops[i], record + 1, nameLength) == 0)
      return;
  const unsigned char* seen = record + 78;
  int seenLength = record[77] < 14 ? record[77] : 14;
  struct entry candidate;
  candidate.stamp = number(seen, seenLength, 12) + number(seen, seenLength, 9) * 60 +
                    number(seen, seenLength, 3) * 1440 + number(seen, seenLength, 0) * 44640 +
                    number(seen, seenLength, 6) * 535680;
  if (table[kSlots - 1].stamp >= candidate.stamp) return;
  copyText(candidate.name, record, 0, 22);
  copyText(candidate.from, record, 31, 27);
  for (int i = 0; i < kSlots; ++i) {
    if (table[i].stamp < candidate.stamp) {
      struct entry older = table[i];
      table[i] = candidate;
      candidate = older;
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 5) return fprintf(stderr, "usage: floor_scan USERS OMITLEVEL SYSOP SYSOP2\n"), 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return perror(argv[1]), 1;
  omitLevel = atoi(argv[2]);
  sysops[0] = argv[3];
  sysops[1] = argv[4];
  size_t held = 0;
  ssize_t got;
  while ((got = read(fd, block + held, kBlock)) > 0) {
    held += (size_t)got;
    size_t at = 0;
    for (; at + kRecord <= held; at += kRecord)
      scan(block + at);
    memmove(block, block + at, held - at);
    held -= at;
  }
  for (int i = 0; i < kSlots; ++i)
    printf("%.*s\t%.*s\n", table[i].name[0], table[i].name + 1, table[i].from[0],
           table[i].from + 1);
  return close(fd) != 0 || got < 0;
}
