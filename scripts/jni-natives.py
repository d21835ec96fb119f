"""Reads the native method declarations of a Java class and prints, from that
one source, what the native side needs to agree with it:

  jni-natives.py names   CLASS JAVA   the JNI names (long names for overloads)
  jni-natives.py header  CLASS JAVA   a C++ header of their prototypes (noexcept,
                                      JNI types) and their count
  jni-natives.py stdcall CLASS JAVA   name and stdcall argument bytes (32-bit
                                      Windows), one a line
  jni-natives.py count   CLASS JAVA   how many there are
  jni-natives.py def32   CLASS JAVA   a module-definition file exporting the
                                      decorated stdcall names a 32-bit JVM looks
                                      up (_Name@N = Name@N)
  jni-natives.py def64   CLASS JAVA   the same for 64-bit Windows (plain names)
  jni-natives.py fuzz    CLASS JAVA   a C++ table calling every one of them with
                                      arguments drawn by parameter name and type
                                      (tests/fuzz)
"""
import re
import sys

SIG = {'int': 'I', 'double': 'D', 'boolean': 'Z', 'float': 'F', 'byte': 'B', 'short': 'S', 'long': 'J',
       'char': 'C'}
JNI = {'int': 'jint', 'double': 'jdouble', 'boolean': 'jboolean', 'float': 'jfloat', 'byte': 'jbyte',
       'short': 'jshort', 'long': 'jlong', 'char': 'jchar', 'void': 'void'}
ARRAY = {'int': 'jintArray', 'double': 'jdoubleArray', 'boolean': 'jbooleanArray', 'float': 'jfloatArray',
         'byte': 'jbyteArray', 'short': 'jshortArray', 'long': 'jlongArray', 'char': 'jcharArray'}
# Bytes each argument takes on a 32-bit stdcall stack.
STACK = {'long': 8, 'double': 8}


def natives(path):
    text = open(path, encoding='utf-8').read()
    found = []
    for m in re.finditer(r'native\s+(\w+)\s+(\w+)\s*\(([^)]*)\)', text):
        params = [p.strip().rsplit(' ', 1)[0].strip() for p in m.group(3).split(',') if p.strip()]
        found.append((m.group(1), m.group(2), params))
    counts = {}
    for _, name, _ in found:
        counts[name] = counts.get(name, 0) + 1
    out = []
    for ret, name, params in found:
        short = name.replace('_', '_1')
        if counts[name] > 1:
            short += '__' + ''.join(('_3' + SIG[p[:-2]]) if p.endswith('[]') else SIG[p] for p in params)
        out.append((ret, short, params))
    return out


def named_params(path):
    """Parameter names of every native, in declaration order."""
    text = open(path, encoding='utf-8').read()
    return [[p.strip().rsplit(' ', 1)[1] for p in m.group(1).split(',') if p.strip()]
            for m in re.finditer(r'native\s+\w+\s+\w+\s*\(([^)]*)\)', text)]


def fuzz_arg(ptype, name):
    """The fuzzer's generator call for one argument."""
    if ptype.endswith('[]'):
        return f'f.array_{ptype[:-2]}("{name}")'
    return f'f.value_{ptype}("{name}")'


def jni_type(p):
    return ARRAY[p[:-2]] if p.endswith('[]') else JNI[p]


def main():
    what, cls, path = sys.argv[1], sys.argv[2], sys.argv[3]
    prefix = 'Java_' + cls.replace('_', '_1').replace('.', '_') + '_'
    methods = natives(path)
    if what == 'names':
        for _, short, _ in methods:
            print(prefix + short)
    elif what == 'count':
        print(len(methods))
    elif what == 'stdcall':
        for _, short, params in methods:
            size = 8 + sum(4 if p.endswith('[]') else STACK.get(p, 4) for p in params)
            print(f'{short} {size}')
    elif what in ('def32', 'def64'):
        print('; Generated from ' + path.rsplit('/', 1)[-1] + ' by scripts/jni-natives.py: do not edit.')
        print('EXPORTS')
        for _, short, params in methods:
            if what == 'def32':
                size = 8 + sum(4 if p.endswith('[]') else STACK.get(p, 4) for p in params)
                print(f'  _{prefix}{short}@{size} = {prefix}{short}@{size}')
            else:
                print(f'  {prefix}{short}')
    elif what == 'header':
        print('// Generated from ' + path.rsplit('/', 1)[-1] + ' by scripts/jni-natives.py: do not edit.')
        print('// Every definition must match its prototype here, or the build fails')
        print('// (a C function can not be declared twice with different parameters).')
        print('#pragma once\n\n#include <jni.h>\n\nextern "C" {')
        for ret, short, params in methods:
            args = ', '.join(['JNIEnv*', 'jclass'] + [jni_type(p) for p in params])
            print(f'JNIEXPORT {JNI[ret]} JNICALL {prefix}{short}({args}) noexcept;')
        print('}\n')
        print(f'namespace wyr {{\ninline constexpr int kEntryPointCount = {len(methods)};\n}}')
    elif what == 'fuzz':
        print('// Generated from ' + path.rsplit('/', 1)[-1] + ' by scripts/jni-natives.py: do not edit.')
        print('// One entry per native method: its name and a call with generated arguments.')
        print('#pragma once\n')
        print('#define WYR_FUZZ_CALLS(X) \\')
        for (ret, short, params), names in zip(methods, named_params(path)):
            args = ', '.join(['f.env()', 'nullptr'] + [fuzz_arg(t, n) for t, n in zip(params, names)])
            result = 'f.result_' + ret + '("' + short + '", ' if ret != 'void' else '('
            print(f'    X("{short}", {result}{prefix}{short}({args}))) \\')
        print('    /* end */')
    else:
        sys.exit('usage: jni-natives.py names|header|stdcall|count|def32|def64|fuzz CLASS JAVA-FILE')


main()
