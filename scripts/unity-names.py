#!/usr/bin/env python3
"""Lists the names that two files of one unity batch both declare.

Usage: scripts/unity-names.py BUILD_DIR   (a tree configured with -DTT_UNITY=ON)

For each batch file in BUILD_DIR/tt_unity, the names declared at namespace
scope (functions, types, constants, variables, enumerators of unscoped enums)
by more than one of its files: two internal helpers of one name either fail
to compile together or, when their parameters differ, join one overload set
and may change which one a call picks. The last lines are the files to add to
TT_UNITY_ALONE in cmake/TTUnity.cmake (each but the first of every clash).
The scan reads the code line by line; it does not parse C++, so it may name a
few harmless names, and the compiler still reports what it misses.
"""
import collections
import glob
import os
import re
import sys

FUNCTION = re.compile(
    r'^\s*(?:static\s+|inline\s+|constexpr\s+|const\s+|\[\[\w+\]\]\s+)*'
    r'(?:[\w<>,]+(?:::\w+)*[\s\*&]+)+(\w+)\s*\(')
TYPE = re.compile(r'^\s*(?:struct|class|enum(?:\s+class)?|using|typedef\s.*\s)\s*(\w+)\s*(?:[:{;=]|$)')
VARIABLE = re.compile(
    r'^\s*(?:static\s+)?(?:constexpr|const|thread_local)\s+[\w:<>,\s\*&]+?\s(\w+)\s*(?:=|\{|\[)')
ENUMERATOR = re.compile(r'(?:^|,)\s*([A-Za-z_]\w*)\s*(?==|,|$)')
NOT_NAMES = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'operator', 'main',
             'TEST', 'TEST_F', 'TEST_P'}


def declared_names(path):
    """Names declared outside any function or class body of the file."""
    names = set()
    scopes = []  # 'ns' (namespace or extern block), 'enum', or 'x' (anything else)
    namespace_next = enum_next = False
    with open(path, errors='replace') as f:
        for line in f:
            s = re.sub(r'//.*', '', line.rstrip())
            s = re.sub(r'"(\\.|[^"\\])*"', '""', s)
            s = re.sub(r"'(\\.|[^'\\])*'", "''", s)
            at_namespace_scope = all(x == 'ns' for x in scopes)
            if scopes and scopes[-1] == 'enum' and all(x == 'ns' for x in scopes[:-1]):
                names.update(m.group(1) for m in ENUMERATOR.finditer(s))
            if at_namespace_scope and not s.lstrip().startswith('#'):
                for pattern in (FUNCTION, TYPE, VARIABLE):
                    m = pattern.match(s)
                    if m and m.group(1) not in NOT_NAMES:
                        names.add(m.group(1))
            opens_namespace = bool(re.match(r'^\s*(inline\s+)?namespace\b', s)) or \
                s.strip().startswith('extern ""')
            if re.match(r'^\s*(typedef\s+)?enum\b(?!\s+(class|struct)\b)', s):
                enum_next = True
            for ch in s:
                if ch == '{':
                    scopes.append('enum' if enum_next else 'ns' if opens_namespace or namespace_next else 'x')
                    namespace_next = enum_next = False
                elif ch == '}' and scopes:
                    scopes.pop()
            if opens_namespace and '{' not in s:
                namespace_next = True
            elif s.strip():
                namespace_next = False
    return names


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    alone = set()
    for batch in sorted(glob.glob(os.path.join(build, 'tt_unity', '*.cpp'))):
        with open(batch) as f:
            files = re.findall(r'#include "(.*)"', f.read())
        texts = {}
        owners = collections.defaultdict(list)
        for rel in files:
            with open(os.path.join(root, rel), errors='replace') as f:
                texts[rel] = f.read()
            for name in declared_names(os.path.join(root, rel)):
                owners[name].append(rel)
        for name, rels in sorted(owners.items()):
            if len(rels) < 2:
                continue
            # A named namespace opened again in another file is no clash.
            if any(re.search(r'namespace\s+' + name + r'\b', texts[r]) for r in rels):
                continue
            print('%s: %s in %s' % (os.path.basename(batch), name, ' '.join(rels)))
            alone.update(rels[1:])
    for rel in sorted(alone):
        print(rel)
    return 1 if alone else 0


if __name__ == '__main__':
    sys.exit(main())
