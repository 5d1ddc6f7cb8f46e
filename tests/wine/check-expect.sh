# Sourced by the output checks: `expect DESCRIPTION COMMAND...` counts one check, and
# `expect_summary` prints the tally and fails when any check did. `$identify` is
# ImageMagick's, by full path: an earlier `identify` on PATH may be a stand-in.
identify=/usr/bin/identify-im6.q16
failed=0
passed=0

expect() {  # description, command...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $what" >&2
    failed=$((failed + 1))
  fi
}

expect_summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
