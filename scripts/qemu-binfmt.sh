#!/usr/bin/env bash
# Lets this machine's kernel run programs of the Debian architecture ARCH
# (arm64, armhf, s390x) through qemu-user, as any program execs another: the
# tests start the built korvalen through a shell, setpriv and the like. Where
# the kernel has no handler for it yet (a machine or container whose init
# never loaded /usr/lib/binfmt.d), it mounts binfmt_misc and registers the
# handler qemu-user-binfmt ships, the one systemd-binfmt would load; that
# handler runs qemu without -L, so file names are this system's own.
# i386 and this machine's own architecture need none: nothing to do.
# Usage (as root, or where the handler is there already): scripts/qemu-binfmt.sh ARCH
set -euo pipefail
arch=${1:?usage: scripts/qemu-binfmt.sh ARCH}
case "$arch" in
  arm64) cpu=aarch64 ;;
  armhf) cpu=arm ;;
  s390x) cpu=s390x ;;
  *) exit 0 ;;
esac
[ "$arch" != "$(dpkg --print-architecture)" ] || exit 0
binfmt=/proc/sys/fs/binfmt_misc
[ ! -e "$binfmt/qemu-$cpu" ] || exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/qemu-binfmt.sh: the kernel runs no $arch programs yet; as root, this script" \
    "registers qemu-$cpu for them" >&2
  exit 1
fi
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
rule=/usr/lib/binfmt.d/qemu-$cpu.conf
[ -f "$rule" ] || { echo "scripts/qemu-binfmt.sh: $rule is missing (qemu-user-binfmt)" >&2; exit 1; }
# Another run may register it at the same moment: that one's handler does as well.
cat "$rule" >"$binfmt/register" 2>/dev/null || [ -e "$binfmt/qemu-$cpu" ]
