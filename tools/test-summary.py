#!/usr/bin/env python3
"""The test command's closing summary: test programs and test cases run, skipped and failed.

Each argument is one phase:
  ctest:LABEL:JUNIT:GTEST_DIR  ctest's JUnit report; a test program that left GTEST_DIR/NAME.xml
                               counts the cases in it, any other test counts as one case
  list:LABEL:FILE              lines "NAME<TAB>passed|failed|skipped", one case each
The first argument is the elapsed time in seconds. Exits non-zero when anything failed."""
import os
import sys
import xml.etree.ElementTree as ET

OUTCOMES = ("passed", "skipped", "failed")


def gtest_cases(path):
    counts = dict.fromkeys(OUTCOMES, 0)
    for case in ET.parse(path).iter("testcase"):
        if case.find("failure") is not None:
            counts["failed"] += 1
        elif case.get("result") == "skipped" or case.get("status") == "notrun" or case.find("skipped") is not None:
            counts["skipped"] += 1
        else:
            counts["passed"] += 1
    return counts


def ctest_outcome(case):
    status = case.get("status")
    if status == "run":
        return "passed"
    if status in ("notrun", "disabled"):
        return "skipped"
    return "failed"


def ctest_phase(junit, gtest_dir):
    programs, failed_names = [], []
    for case in ET.parse(junit).iter("testcase"):
        name, outcome = case.get("name"), ctest_outcome(case)
        report = os.path.join(gtest_dir, name + ".xml")
        counts = dict.fromkeys(OUTCOMES, 0)
        if os.path.exists(report):
            counts = gtest_cases(report)
            # A program that failed after its cases passed (a crash at exit, a leak report).
            if outcome == "failed" and counts["failed"] == 0:
                counts["failed"] = 1
        else:
            counts[outcome] = 1
        programs.append(counts)
        if outcome == "failed":
            failed_names.append(name)
    return programs, failed_names


def list_phase(path):
    programs, failed_names = [], []
    with open(path) as lines:
        for line in lines:
            name, outcome = line.rstrip("\n").split("\t")
            programs.append({o: int(o == outcome) for o in OUTCOMES})
            if outcome == "failed":
                failed_names.append(name)
    return programs, failed_names


def line(label, programs):
    total = {o: sum(p[o] for p in programs) for o in OUTCOMES}
    cases = sum(total.values())
    return total, (f"   {label:<14}{len(programs):4} programs {cases:6} cases: {total['passed']} passed, "
                   f"{total['skipped']} skipped, {total['failed']} failed")


def main(argv):
    seconds = int(argv[1])
    everything, failed_names = [], []
    print(f"== Summary, {seconds // 60}:{seconds % 60:02} in all")
    for phase in argv[2:]:
        kind, label, *paths = phase.split(":")
        try:
            programs, failed = ctest_phase(*paths) if kind == "ctest" else list_phase(*paths)
        except (OSError, ET.ParseError) as error:
            programs, failed = [dict(passed=0, skipped=0, failed=1)], [f"{label} (no report: {error})"]
        everything += programs
        failed_names += failed
        print(line(label, programs)[1])
    total, text = line("all", everything)
    print(text)
    if failed_names:
        print("   failed: " + ", ".join(failed_names))
    closing = f"{total['passed']} passed, {total['failed']} failed"
    if total["skipped"]:
        closing += f", {total['skipped']} skipped"
    print(closing)
    return 1 if total["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
