/* The least a program can do for korvalen's job, the yardsticks `make bench`
 * holds korvalen against. Two floors:
 *
 * floor_scan USERS OMITLEVEL SYSOP SYSOP2: the scan alone. It reads the user
 * file in big blocks, takes each 315-byte record's security level, name and
 * last-call text where they lie, applies the two omit rules (the level; the
 * whole stored name equal to a sysop name, whose lengths are taken once),
 * and keeps the ten most recent in a table, each newcomer carried down past
 * every older entry. It prints the table, one caller a line: name (22
 * characters at most), a tab, calling-from text (27 at most). No console, no
 * screens, no checks beyond the record's bounds.
 *
 * floor_scan --board: the whole small run, durably, in a generated board's
 * directory: it reads SFNODE.DAT for the system and screen directories,
 * SFSYSTEM.DAT for the sysop names and KORVALEN.CFG for the omit rules,
 * scans SFUSERS.DAT as above, and writes the table as both screens
 * (BULLETIN.BBS and BULLETIN.CLR, 80-column lines) the way a durable
 * replacement is made: each written to a new file, synced, renamed over the
 * old one, then the screen folder synced once. */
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
static int sysopLengths[2];
static int omitLevel, omitSysop = 1;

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
  for (int i = 0; omitSysop && i < 2; ++i)
    if (sysopLengths[i] == nameLength && memcmp(sysops[i], record + 1, nameLength) == 0) return;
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

static int scanFile(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return perror(path), 1;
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
  return close(fd) != 0 || got < 0;
}

/* The first `size` bytes of `path` into `into`; the count read, or -1. */
static ssize_t readSmall(const char* path, void* into, size_t size) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return perror(path), -1;
  ssize_t got = read(fd, into, size);
  if (close(fd) != 0) return -1;
  return got;
}

/* A stored directory text as a host path: the length byte, '\' as '/'. */
static void directory(char* to, const unsigned char* field) {
  int length = field[0] < 28 ? field[0] : 28;
  for (int i = 0; i < length; ++i)
    to[i] = field[1 + i] == '\\' ? '/' : (char)field[1 + i];
  to[length] = '\0';
}

/* `text` as `name` in `folder`, durably: a new file, synced, renamed over it. */
static int writeScreen(int folder, const char* name, const char* text, size_t size) {
  char temporary[64];
  snprintf(temporary, sizeof temporary, ".%s.new", name);
  int fd = openat(folder, temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return perror(temporary), 1;
  if (write(fd, text, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) return 1;
  return renameat(folder, temporary, folder, name) != 0;
}

static int board(void) {
  unsigned char node[256], system[256];
  char config[512], systemDir[32], screenDir[32], path[64];
  static char sysopNames[2][41];
  if (readSmall("SFNODE.DAT", node, sizeof node) != (ssize_t)sizeof node) return 1;
  directory(systemDir, node + 18);
  directory(screenDir, node + 47);
  snprintf(path, sizeof path, "%sSFSYSTEM.DAT", systemDir);
  if (readSmall(path, system, sizeof system) != (ssize_t)sizeof system) return 1;
  for (int i = 0; i < 2; ++i) {
    const unsigned char* field = system + (i == 0 ? 92 : 123);
    int length = field[0] < 40 ? field[0] : 40;
    memcpy(sysopNames[i], field + 1, (size_t)length);
    sysops[i] = sysopNames[i];
    sysopLengths[i] = length;
  }
  ssize_t configSize = readSmall("KORVALEN.CFG", config, sizeof config - 1);
  if (configSize < 0) return 1;
  config[configSize] = '\0';
  /* Line 3 asks to omit the sysop, line 4 gives the level to omit. */
  char* line = strtok(config, "\r\n");
  for (int i = 1; line != NULL && i <= 4; ++i, line = strtok(NULL, "\r\n")) {
    if (i == 3) omitSysop = line[0] == 'Y' || line[0] == 'y';
    if (i == 4) omitLevel = atoi(line);
  }
  snprintf(path, sizeof path, "%sSFUSERS.DAT", systemDir);
  if (scanFile(path)) return 1;

  char screen[kSlots * 82 + 1];
  size_t size = 0;
  for (int i = 0; i < kSlots; ++i)
    size += (size_t)snprintf(screen + size, sizeof screen - size, "%-22.*s %-27.*s%29s\r\n",
                             table[i].name[0], table[i].name + 1, table[i].from[0],
                             table[i].from + 1, "");
  int folder = open(screenDir[0] ? screenDir : ".", O_RDONLY | O_DIRECTORY);
  if (folder < 0) return perror(screenDir), 1;
  if (writeScreen(folder, "BULLETIN.BBS", screen, size) ||
      writeScreen(folder, "BULLETIN.CLR", screen, size) || fsync(folder) != 0)
    return 1;
  return close(folder) != 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--board") == 0) return board();
  if (argc != 5)
    return fprintf(stderr, "usage: floor_scan USERS OMITLEVEL SYSOP SYSOP2 | --board\n"), 2;
  omitLevel = atoi(argv[2]);
  for (int i = 0; i < 2; ++i) {
    sysops[i] = argv[3 + i];
    sysopLengths[i] = (int)strlen(argv[3 + i]);
  }
  if (scanFile(argv[1])) return 1;
  for (int i = 0; i < kSlots; ++i)
    printf("%.*s\t%.*s\n", table[i].name[0], table[i].name + 1, table[i].from[0],
           table[i].from + 1);
  return 0;
}
