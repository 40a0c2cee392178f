#!/usr/bin/python3
"""Writes a text file of SIZE bytes for the indexer benchmark: lines of 20 to
100 characters of words, about one line in fifty a topic line. An 8 MiB
block of such lines is repeated to the size asked for.

usage: make_text.py FILE SIZE
"""
import random
import sys


def main():
    path, size = sys.argv[1], int(sys.argv[2])
    rng = random.Random(1)
    words = ("the of and to in is that for it as with was on be by this are from at or an not "
             "have but which had all they one were their there been has would more if will when "
             "who so what can no some into out other time up about than only two may its").split()
    lines, total = [], 0
    while total < 8 << 20:
        length = rng.randint(20, 100)
        line = "SUBJECT: " if rng.randrange(50) == 0 else ""
        while len(line) < length:
            line += rng.choice(words) + " "
        line = line[:length].rstrip() + "\n"
        lines.append(line)
        total += len(line)
    block = "".join(lines).encode()
    with open(path, "wb") as out:
        left = size
        while left > 0:
            out.write(block[:left])
            left -= len(block)


if __name__ == "__main__":
    main()
