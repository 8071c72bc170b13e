"""How a check is checked: run over its fixture, the faults it finds must be
exactly the lines of an expected file."""


def differs_from_expected(found, path, check):
    """True, after printing both lists, when found is not the set of lines of
    the file at path; check names the check in the message."""
    with open(path, encoding="utf-8") as f:
        wanted = sorted(line.strip() for line in f if line.strip())
    found = sorted(found)
    if found == wanted:
        return False
    print(f"{check} found:\n  " + "\n  ".join(found))
    print("It should have found:\n  " + "\n  ".join(wanted))
    return True
