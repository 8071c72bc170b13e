#!/usr/bin/env python3
"""Every test CTest knows in the build folder has a time bound of its own.

Usage: check_test_timeouts.py <ctest> <build folder>

Lists the tests without a TIMEOUT property (CTest would wait for ever on
such a test when it hangs) and fails when there is one; also fails when it
finds no test at all, so that a listing that went wrong cannot pass.
"""
import json
import subprocess
import sys


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True, text=True,
                             check=True)
    tests = json.loads(listing.stdout).get("tests", [])
    unbounded = []
    for test in tests:
        names = {p.get("name") for p in test.get("properties", [])}
        if "TIMEOUT" not in names:
            unbounded.append(test.get("name", "?"))
    for name in unbounded:
        print("no time bound:", name)
    if not tests:
        print("no tests listed")
        return 1
    print(f"{len(tests) - len(unbounded)} of {len(tests)} tests have a time bound")
    return 1 if unbounded else 0


if __name__ == "__main__":
    sys.exit(main())
