#!/usr/bin/env python3
"""Writes a tool's manual page from its own --help and --version text:
the usage lines become the synopsis, the first sentence of the first
paragraph after them the name line, and the rest the body of the page.

    make_man.py TOOL OUTPUT.1
"""
import os
import re
import subprocess
import sys


def roff(text: str) -> str:
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\n".join(("\\&" + line) if line.startswith((".", "'")) else line for line in text.split("\n"))


def main(tool: str, output: str) -> None:
    name = os.path.basename(tool)
    help_text = subprocess.run([tool, "--help"], capture_output=True, text=True, check=True).stdout
    version = subprocess.run([tool, "--version"], capture_output=True, text=True, check=True).stdout.strip()
    usage, _, rest = help_text.partition("\n\n")
    synopsis = "\n".join(re.sub(r"^(Usage:)?\s*", "", line) for line in usage.split("\n"))
    summary = re.split(r"(?<=[.:])\s", rest.split("\n\n")[0].replace("\n", " "), maxsplit=1)[0].rstrip(".:")
    page = [
        f'.TH {name.upper()} 1 "" "{version}" "User Commands"',
        ".SH NAME",
        f"{name} \\- {roff(summary[0].lower() + summary[1:])}",
        ".SH SYNOPSIS",
        ".nf",
        roff(synopsis),
        ".fi",
        ".SH DESCRIPTION",
        ".nf",
        roff(rest.rstrip("\n")),
        ".fi",
    ]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(page) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
