# Sourced by the two-panel tests. Each host logs "waiting for" in OUT/SIDE/host.log and starts
# pressing once OUT/start exists; two wineservers share no event, hence the file.
declare -A ended

# Waits at most 60 s for both hosts to be ready (a host that ended meanwhile fails later),
# releases them together, and puts each one's exit code into ended[first] and ended[second].
release_panels() {  # OUT FIRST_PID SECOND_PID
  local out=$1 first=$2 second=$3
  for _ in $(seq 1200); do
    grep -qs '^waiting for' "$out/first/host.log" && grep -qs '^waiting for' "$out/second/host.log" && break
    if ! kill -0 "$first" 2>/dev/null || ! kill -0 "$second" 2>/dev/null; then break; fi
    sleep 0.05
  done
  touch "$out/start"
  wait "$first"
  ended[first]=$?
  wait "$second"
  ended[second]=$?
}

# Each host ended with 0 and answered 0 to every one of its presses of BUTTON.
expect_presses_answered() {  # OUT SIDE BUTTON PRESSES
  local out=$1 side=$2 button=$3 presses=$4
  expect "the $side host ended with 0 (${ended[$side]})" [ "${ended[$side]}" = 0 ]
  expect "each of the $side host's $presses presses answered 0" \
    [ "$(tr -d '\r' < "$out/$side/host.log" | grep -cx "DispatchFuncMessage($button) = 0x0")" = "$presses" ]
}
