# Sourced by the tests of scripts and small tools: a scratch folder removed at
# exit ($work), checks that are counted, and the closing count.
set -u
passed=0
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { # <description> <condition...>
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
    passed=$((passed + 1))
  else
    echo "FAILED: $description"
    failures=$((failures + 1))
  fi
}

# Prints the count; the status is that of the whole test.
finish() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
