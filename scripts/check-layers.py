#!/usr/bin/env python3
"""Fails when a source includes a folder above its own.

The library's folders stand in layers; a file may include its own folder and
the folders below it, never one above:

    jnisupport <- platform <- brenk
    jnisupport <- platform <- wyr/core <- wyr/state <- wyr/geometry
        <- wyr/compositing <- wyr/imageops <- wyr/paint <- wyr/jni

wyr/paint's folders for the paint kinds (gradient, image, pattern) are part of
wyr/paint. Tests, benchmarks and the demo may include anything.
"""
import os
import re
import sys

ORDER = ["jnisupport", "platform", "wyr/core", "wyr/state", "wyr/geometry",
         "wyr/compositing", "wyr/imageops", "wyr/paint", "wyr/jni"]
# brenk stands on platform and jnisupport only, and nothing stands on it.
BRENK_MAY_INCLUDE = {"brenk", "platform", "jnisupport"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(path):
    """The layer a repository path belongs to, or None outside the layers."""
    if path.startswith("brenk/"):
        return "brenk"
    for name in sorted(ORDER, key=len, reverse=True):
        if path.startswith(name + "/"):
            return name
    return None


def allowed(source_layer, target_layer):
    if target_layer is None:
        return True  # generated headers and system paths
    if source_layer == "brenk":
        return target_layer in BRENK_MAY_INCLUDE
    if target_layer == "brenk":
        return False
    return ORDER.index(target_layer) <= ORDER.index(source_layer)


def main(root):
    faults = []
    for top in ("jnisupport", "platform", "brenk", "wyr"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                source = layer_of(path)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = layer_of(m.group(1))
                    if not allowed(source, target):
                        line = text.count("\n", 0, m.start()) + 1
                        faults.append(f"{path}:{line}: {source} includes {m.group(1)} ({target} is above it)")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) point up", file=sys.stderr)
        return 1
    print("check-layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
