# NEWS.md as a Debian changelog: each "## VERSION (YYYY-MM-DD)" release an
# entry, each of its bullets a change, wrapped to 78 columns, with Markdown's
# bold marks dropped. A release with no notes yet says so, as an entry needs
# a change. Set maintainer (name and address) with -v.
function wrap(text, first, rest,    words, count, i, line, out) {
  count = split(text, words, " ")
  line = first
  out = ""
  for (i = 1; i <= count; i++) {
    if (line != first && line != rest && length(line) + 1 + length(words[i]) > 78) {
      out = out line "\n"
      line = rest
    }
    line = (line == first || line == rest) ? line words[i] : line " " words[i]
  }
  return out line "\n"
}
function endChange() {
  if (change != "") {
    gsub(/\*\*/, "", change)
    printf "%s", wrap(change, "  * ", "    ")
    changes++
  }
  change = ""
}
function endRelease(    command, stamp) {
  endChange()
  if (version == "") return
  if (changes == 0) print "  * No changes a sysop sees."
  command = "date -R -u -d " date
  command | getline stamp
  close(command)
  if (stamp == "") {
    print "NEWS.md: release " version " has no date as YYYY-MM-DD" > "/dev/stderr"
    failed = 1
  }
  print ""
  print " -- " maintainer "  " stamp
  print ""
  version = ""
}
/^## / {
  endRelease()
  if (!match($0, /^## [0-9][0-9.]* \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/)) {
    print "NEWS.md: not a release heading: " $0 > "/dev/stderr"
    failed = 1
    next
  }
  version = $2
  date = substr($3, 2, 10)
  changes = 0
  print "korvalen (" version ") unstable; urgency=medium"
  print ""
  next
}
version == "" { next }
/^- / { endChange(); change = substr($0, 3); next }
/^[ \t]*$/ { endChange(); next }
{ sub(/^[ \t]+/, ""); change = change == "" ? $0 : change " " $0 }
END {
  endRelease()
  exit failed
}
