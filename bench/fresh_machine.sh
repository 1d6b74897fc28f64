#!/usr/bin/env bash
# bench/fresh_machine.sh DIR [CPUS]
#
# Times CI (.ci/run, which runs scripts/test) as on a new Debian 12 machine
# that has none of the packages: a minimal Debian 12 made with debootstrap
# (once, kept as DIR/base.tar; with git and ca-certificates, as on a machine
# that has cloned the repository) is unpacked anew into DIR/root, a clean
# clone of this tree's last commit is put in /root/zelbrock there, and
# `CI=true bash .ci/run` runs in it as root, in a chroot with mount and
# process namespaces of its own: its mounts and every process it started
# end with it. CPUS (such as 0,1) pins the run to those cores with taskset,
# as on a machine with that many.
#
# Needs root, debootstrap and the network (Debian's mirror, npm's registry).
# DIR is outside the tree. The run's output goes to DIR/run.log; printed are
# its steps with the second each began, and last the time the whole run took
# and its exit status.
set -euo pipefail
dir=${1:?usage: bench/fresh_machine.sh DIR [CPUS]}
cpus=${2:-}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case "$dir/" in
  "$top"/*) echo "fresh_machine: $dir is inside the tree" >&2; exit 2 ;;
esac
[ "$(id -u)" = 0 ] || { echo "fresh_machine: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
mirror=http://deb.debian.org/debian

if [ ! -f "$dir/base.tar" ]; then
  echo "== debootstrap: a minimal Debian 12 in $dir/base"
  rm -rf "$dir/base"
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$dir/base" "$mirror" \
    >"$dir/debootstrap.log"
  tar -C "$dir/base" -cf "$dir/base.tar.part" .
  mv "$dir/base.tar.part" "$dir/base.tar"
  rm -rf "$dir/base"
fi

root=$dir/root
rm -rf "$root"
mkdir "$root"
tar -C "$root" -xf "$dir/base.tar"
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
# On this host's network: its name server, and the certificate authorities
# it trusts (npm's registry is reached over HTTPS).
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp /etc/ssl/certs/ca-certificates.crt "$root/usr/local/share/ca-certificates/host.crt"
chroot "$root" update-ca-certificates >/dev/null 2>&1
printf '127.0.0.1 localhost\n::1 localhost\n' >"$root/etc/hosts"
git clone -q --no-hardlinks "$top" "$root/root/zelbrock"

# The run's output goes to run.log; its steps are printed with the time
# they began.
steps() {
  local line
  : >"$dir/run.log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$dir/run.log"
    case $line in
      "== "* | "Installing the Debian packages"* | "Total Test time"*)
        printf '%4d s  %s\n' $SECONDS "${line:0:90}" ;;
    esac
  done
}

pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
echo "== CI=true bash .ci/run in $root/root/zelbrock${cpus:+, on cores $cpus}"
SECONDS=0
set +e
unshare --mount --pid --fork --propagation private \
  "${pin[@]}" bash -c '
    root=$1
    mount -t proc proc "$root/proc"
    mount --bind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 CI=true \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -c "cd /root/zelbrock && bash .ci/run"' fresh-machine "$root" 2>&1 | steps
status=${PIPESTATUS[0]}
seconds=$SECONDS
set -e
tail -n 5 "$dir/run.log"
printf 'fresh machine%s: %d min %02d s, exit status %d (%s)\n' "${cpus:+ on cores $cpus}" \
  $((seconds / 60)) $((seconds % 60)) "$status" "$dir/run.log"
exit "$status"
