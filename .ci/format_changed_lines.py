#!/usr/bin/env python3
"""Prints what .clang-format would change in the lines a change touched.

Usage: format_changed_lines.py BASE CLANG_FORMAT
Exits 1 when something would change, 0 when nothing would.

Adjacent string literals on one line ("\\x1a" "after": a hex escape
ended by a new literal) are the tree's idiom; clang-format always breaks
between them, so each such join is hidden inside one literal of the same
length before formatting and the line is judged as written.
"""
import difflib
import re
import subprocess
import sys

JOIN = '#~#'  # as long as '" "', so that no line's width changes


def hide_joins(text):
    """The text with every '" "' between two string literals made JOIN."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c == 'R' and i + 1 < n and text[i + 1] == '"' and not (text[i - 1:i].isalnum() or text[i - 1:i] == '_'):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(')' + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(text[i:j])
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(text[i:j])
            i = j
            if c == '"' and text.startswith(' "', i):
                out[-1] = out[-1][:-1] + JOIN
                i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def changed_ranges(base):
    """For each C++ file as it is now, the line ranges that differ from base
    (a renamed file counts only its edited lines)."""
    diff = subprocess.run(['git', 'diff', '-U0', '-M', '--no-color', base, '--', '*.cpp', '*.h'],
                          check=True, capture_output=True, text=True, errors='surrogateescape').stdout
    ranges, path = {}, None
    for line in diff.splitlines():
        if line.startswith('+++ '):
            path = line[6:] if line.startswith('+++ b/') else None
        elif line.startswith('@@') and path:
            m = re.match(r'@@ -\S+ \+(\d+)(?:,(\d+))? @@', line)
            start, count = int(m.group(1)), int(m.group(2) or '1')
            if count:
                ranges.setdefault(path, []).append((start, start + count - 1))
    return ranges


def main():
    base, clang_format = sys.argv[1], sys.argv[2]
    found = False
    for path, ranges in sorted(changed_ranges(base).items()):
        with open(path, encoding='utf-8', errors='surrogateescape') as f:
            hidden = hide_joins(f.read())
        command = [clang_format, '--style=file', '--assume-filename=' + path]
        command += ['--lines=%d:%d' % r for r in ranges]
        formatted = subprocess.run(command, input=hidden, check=True, capture_output=True, text=True,
                                   encoding='utf-8', errors='surrogateescape').stdout
        if formatted != hidden:
            found = True
            diff = difflib.unified_diff(hidden.splitlines(), formatted.splitlines(), path + ' (as written)',
                                        path + ' (as .clang-format lays it out)', n=1, lineterm='')
            print('\n'.join(line.replace(JOIN, '" "') for line in diff))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
