#!/usr/bin/env bash
# Runs every test once more as an ordinary user, so that no test leans on
# root's rights. Run as root: it makes the user (quenlo-test, or
# $QUENLO_TEST_USER) when missing and gives it a copy of this tree in its
# home, built there by the README's test command with its own HOME and
# TMPDIR; the user needs no sudo, because the root pass installed everything.
# Run as any other user, the suite has just run without root's rights and
# there is nothing to add.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "test-as-user: not root, so the suite already ran as the ordinary user $(id -un)."
  exit 0
fi

if ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends passwd util-linux
fi

user="${QUENLO_TEST_USER:-quenlo-test}"
id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home="$(getent passwd "$user" | cut -d: -f6)"
group="$(id -gn "$user")"
tree="$home/quenlo"
install -d -o "$user" -g "$group" -m 0700 "$home" "$home/tmp" "$home/run" "$tree"

as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
    TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin "$@"
}

# A fresh copy of the sources; the user's build folder stays, so that a
# second run builds only what changed.
as_user find "$tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
tar -C . --anchored --exclude=./build --exclude=./build-win --exclude=./build-asan \
  --exclude=./build-fuzz --exclude=./.git -cf - . | as_user tar -C "$tree" -xf -

echo "test-as-user: running the tests as $user in $tree"
as_user env -C "$tree" scripts/test.sh "$@"
