#!/usr/bin/env python3
"""Checks the project's include graph: no include cycle, and no include
against the direction of the layers.

A header and the source of the same name form one unit; a cycle is a cycle
between units (A.cpp includes B.h while B.cpp includes A.h counts). Every
folder belongs to a layer, and a layer includes only from itself and from
the layers it may use (LAYERS below; the CMake link lines say the same).

Usage: check_includes.py <source folder>    exits 1 and lists the faults
       check_includes.py --self-test         checks the checker
"""

import os
import re
import sys
import tempfile

# Layer -> the layers it may use, directly or through another.
LAYERS = {
    "platform/core": set(),
    "platform/ini": {"platform/core"},
    "platform/pictures": {"platform/core"},
    "platform/input": {"platform/core"},
    "platform/printing": {"platform/core"},
    "platform/widgets": {"platform/input", "platform/pictures", "platform/printing"},
    "platform/forms": {"platform/widgets"},
    "platform/resources": {"platform/forms"},
    "settings": {"platform"},
    "components": {"platform"},
    "app": {"settings", "components", "platform"},
    "tests/support": {"app", "settings", "components", "platform"},
    "tests": {"tests/support"},
    "bench": {"tests/support"},
    "tools": {"platform"},
}
PLATFORM_AREAS = [name for name in LAYERS if name.startswith("platform/")]
# Folders whose headers are included by bare name from elsewhere.
SEARCH_DIRS = ["app", "settings", "components", "tests/support", "bench", "platform/pictures/helper"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    for name in sorted(LAYERS, key=len, reverse=True):
        if path == name or path.startswith(name + "/"):
            return name
    return None


def reachable(layer):
    """Every layer that layer may use, itself included."""
    seen, todo = {layer}, [layer]
    while todo:
        for used in LAYERS.get(todo.pop(), ()):
            expanded = PLATFORM_AREAS if used == "platform" else [used]
            for name in expanded:
                if name not in seen:
                    seen.add(name)
                    todo.append(name)
    return seen


def sources(root):
    found = []
    platform = os.path.join(root, "platform")
    if os.path.isdir(platform):
        found += [os.path.join("platform", name) for name in os.listdir(platform)
                  if name.endswith((".h", ".cpp"))]
    for top in LAYERS:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(folder, d))]
            for name in files:
                if name.endswith((".h", ".cpp")):
                    found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(set(found))


def resolve(root, including, target):
    candidates = [os.path.join(os.path.dirname(including), target), os.path.join("platform", target)]
    candidates += [os.path.join(folder, target) for folder in SEARCH_DIRS]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def unit(path):
    return os.path.splitext(path)[0]


def find_cycles(edges):
    """Strongly connected components with more than one unit (Tarjan)."""
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in edges.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return cycles


def check(root):
    faults = []
    edges = {}
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        source_layer = layer_of(path)
        if source_layer is None:
            faults.append(f"{path}: lies in no area of the platform layer")
            continue
        allowed = reachable(source_layer)
        for target in INCLUDE.findall(text):
            if target.endswith(".moc"):
                continue
            resolved = resolve(root, path, target)
            if resolved is None:
                continue
            if unit(resolved) != unit(path):
                edges.setdefault(unit(path), set()).add(unit(resolved))
            target_layer = layer_of(resolved)
            if target_layer is not None and target_layer not in allowed:
                faults.append(f'{path}: includes "{target}" ({target_layer}), '
                              f"which {source_layer} may not use")
    for cycle in find_cycles(edges):
        faults.append("include cycle between " + ", ".join(cycle))
    return faults


def self_test():
    def tree(files):
        root = tempfile.mkdtemp()
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return root

    clean = tree({
        "platform/core/A.h": "",
        "platform/widgets/W.h": '#include "core/A.h"\n',
        "platform/widgets/W.cpp": '#include "widgets/W.h"\n#include "V.h"\n',
        "platform/widgets/V.h": "",
        "app/Unit.cpp": '#include "widgets/W.h"\n#include "Unit.h"\n',
        "app/Unit.h": "",
    })
    upward = tree({
        "platform/core/A.cpp": '#include "widgets/W.h"\n',
        "platform/widgets/W.h": "",
    })
    sideways = tree({
        "platform/input/I.cpp": '#include "printing/P.h"\n',
        "platform/printing/P.h": "",
    })
    outside = tree({"platform/Loose.cpp": ""})
    cycle = tree({
        "platform/widgets/A.h": "",
        "platform/widgets/A.cpp": '#include "widgets/B.h"\n',
        "platform/widgets/B.h": "",
        "platform/widgets/B.cpp": '#include "widgets/A.h"\n',
    })
    results = {
        "clean tree passes": check(clean) == [],
        "upward include found": any("core may not use" in f for f in check(upward)),
        "sideways include found": any("platform/input may not use" in f for f in check(sideways)),
        "cycle through sources found": any("cycle" in f for f in check(cycle)),
        "file outside the areas found": any("no area" in f for f in check(outside)),
    }
    for name, passed in results.items():
        print(("PASS " if passed else "FAIL ") + name)
    return all(results.values())


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 0 if self_test() else 1
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("include graph: no cycle, every include goes the layers' way")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
