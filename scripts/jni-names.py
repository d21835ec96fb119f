"""Reads Java native method declarations on stdin and prints their JNI names
(short names, long names for overloaded methods)."""
import re
import sys

cls = sys.argv[1].replace('.', '_')
sig = {'int': 'I', 'double': 'D', 'boolean': 'Z', 'float': 'F', 'byte': 'B', 'short': 'S', 'long': 'J',
       'char': 'C'}
methods = {}
for line in sys.stdin:
    m = re.search(r'native \S+ (\w+)\(([^)]*)\)', line)
    if not m:
        continue
    params = [p.strip().rsplit(' ', 1)[0] for p in m.group(2).split(',') if p.strip()]
    methods.setdefault(m.group(1), []).append(params)
for name, overloads in methods.items():
    mangled = name.replace('_', '_1')
    for params in overloads:
        if len(overloads) == 1:
            print(f'Java_{cls}_{mangled}')
        else:
            s = ''.join(('_3' + sig[p[:-2]]) if p.endswith('[]') else sig[p] for p in params)
            print(f'Java_{cls}_{mangled}__{s}')
