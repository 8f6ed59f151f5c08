# Sourced by the end-to-end tests on a real headless sway, after `bindir` is set: exits 77
# (skipped) without sway and swaybg, makes the test's folder $work (named valtura-$1), and sets
# as_user, the words that run a command as an unprivileged user, since sway refuses to run as root.
command -v sway >/dev/null && command -v swaybg >/dev/null || { echo "sway or swaybg missing: skipped"; exit 77; }

work=$(mktemp -d "/tmp/valtura-$1.XXXXXX")
chmod 755 "$work"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown nobody "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  if ! "${as_user[@]}" test -x "$bindir/Valtrun"; then
    echo "the unprivileged user cannot run the programs in $bindir: skipped"
    rm -rf "$work"
    exit 77
  fi
fi
